#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/partystore.h"

class BuyerListDialog : public MasterListDialog { // 购货单位
    Q_OBJECT
public:
    explicit BuyerListDialog(const Database& db, QWidget* parent = nullptr);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(const QString& id) const override;
    Status removeRecord(qint64 id) override;

private:
    const Database& m_db;
    PartyStore m_store;
};
