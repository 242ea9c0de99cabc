/*
 * Goods list window on a paged model read through a GoodsStore.
 */
#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/goodsstore.h"
#include "ui/pagedtablemodel.h"

class GoodsListDialog : public MasterListDialog { // 商品信息
    Q_OBJECT
public:
    using Model = PagedTableModel<Goods, GoodsStore::Column>;

    explicit GoodsListDialog(const Database& db, QWidget* parent = nullptr);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(qint64 id) const override;
    Status removeRecord(qint64 id) override;

private:
    const Database& m_db;
    GoodsStore m_store;
    // Built in the initializer list on m_store, which is therefore declared before it.
    Model* m_model;
};
