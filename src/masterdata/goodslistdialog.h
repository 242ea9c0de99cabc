#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/goodsstore.h"

class GoodsListDialog : public MasterListDialog { // 商品信息
    Q_OBJECT
public:
    explicit GoodsListDialog(const Database& db, QWidget* parent = nullptr);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(const QString& id) const override;
    Status removeRecord(qint64 id) override;

private:
    const Database& m_db;
    GoodsStore m_store;
};
