#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/partystore.h"

struct PartyWindowKind;

// The list window of the buyers or of the sellers.
class PartyListDialog : public MasterListDialog {
    Q_OBJECT
public:
    PartyListDialog(const Database& db, const PartyWindowKind& kind, QWidget* parent);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(const QString& id) const override;
    Status removeRecord(qint64 id) override;

private:
    QStringList rowOf(const Party& p) const;
    Party partyOf(const QStringList& row) const;

    const Database& m_db;
    const PartyWindowKind& m_kind;
    PartyStore m_store;
};
