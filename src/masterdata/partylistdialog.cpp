#include "masterdata/partylistdialog.h"

#include "masterdata/partydeletequestion.h"
#include "masterdata/partyeditdialog.h"
#include "masterdata/partywindowkind.h"
#include "ui/dialogs.h"
#include "ui/storesource.h"

namespace {

PartyListDialog::Model::Columns columnsOf(const PartyWindowKind& kind) {
    using Column = PartyStore::Column;
    const QStringList& h = kind.headers;
    PartyListDialog::Model::Columns columns{
        {h.value(0), [](const Party& p) { return QString::number(p.id); }, Column::Id},
        {h.value(1), [](const Party& p) { return p.name; }, Column::Name},
        {h.value(2), [](const Party& p) { return p.taxId; }, Column::TaxId},
        {h.value(3), [](const Party& p) { return p.addressPhone; }, Column::AddressPhone},
        {h.value(4), [](const Party& p) { return p.bank; }, Column::Bank},
    };
    if (kind.signatories) {
        columns.append({h.value(5), [](const Party& p) { return p.payee; }, Column::Payee});
        columns.append({h.value(6), [](const Party& p) { return p.reviewer; }, Column::Reviewer});
        columns.append({h.value(7), [](const Party& p) { return p.drawer; }, Column::Drawer});
    }
    return columns;
}

} // namespace

PartyListDialog::PartyListDialog(const Database& db, const PartyWindowKind& kind, QWidget* parent)
    : MasterListDialog(kind.name, kind.columnWidths, kind.buttons, QStringLiteral("Command1"), parent),
      m_db(db), m_kind(kind), m_store(db, kind.store),
      m_model(new Model(std::make_unique<StoreSource<PartyStore, Party>>(m_store), columnsOf(kind))) {
    if (kind.listSize)
        resize(*kind.listSize);
    // The list keeps the texts as stored and shows them trimmed: the edit window starts from the
    // stored texts, so saving one changed field leaves a blank the operator did not touch a blank
    // (the way a party value meant to be empty is kept) instead of emptying it.
    showModel(m_model, db);
}

void PartyListDialog::openEditor(std::optional<int> row) {
    std::optional<Party> party;
    if (row)
        party = m_model->record(*row);
    const std::unique_ptr<PartyEditDialog> editor = m_kind.newEditor(m_db, party, this);
    if (editor->exec() != QDialog::Accepted)
        return;
    // The list shows the texts as typed until it is opened again.
    if (row) {
        m_model->replace(*row, editor->saved());
    } else {
        m_model->append(editor->saved());
        selectLastRow();
    }
}

QString PartyListDialog::deleteQuestion(qint64 id) const {
    return partyDeleteQuestion(m_store, id, m_kind.name);
}

Status PartyListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
