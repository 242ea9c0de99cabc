/*
 * Declares the list window for both buyers and sellers. The PartyWindowKind gives its captions,
 * columns and editor, and the paged model reads its rows through m_store.
 */
#pragma once

#include "masterdata/masterlistdialog.h"
#include "store/partystore.h"
#include "ui/pagedtablemodel.h"

struct PartyWindowKind;

// The list window of the buyers or of the sellers.
class PartyListDialog : public MasterListDialog {
    Q_OBJECT
public:
    using Model = PagedTableModel<Party, PartyStore::Column>;

    PartyListDialog(const Database& db, const PartyWindowKind& kind, QWidget* parent);

protected:
    void openEditor(std::optional<int> row) override;
    QString deleteQuestion(qint64 id) const override;
    Status removeRecord(qint64 id) override;

private:
    const Database& m_db;
    const PartyWindowKind& m_kind;
    PartyStore m_store;
    Model* m_model;
};
