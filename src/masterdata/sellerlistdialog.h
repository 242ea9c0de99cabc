#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/partystore.h"

class SellerListDialog : public MasterListDialog { // 销货单位
    Q_OBJECT
public:
    explicit SellerListDialog(const Database& db, QWidget* parent = nullptr);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(const QString& id) const override;
    Status removeRecord(qint64 id) override;

private:
    const Database& m_db;
    PartyStore m_store;
};
