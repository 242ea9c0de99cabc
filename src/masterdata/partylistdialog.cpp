#include "masterdata/partylistdialog.h"

#include "masterdata/partydeletequestion.h"
#include "masterdata/partyeditdialog.h"
#include "masterdata/partywindowkind.h"
#include "masterdata/rowtablemodel.h"
#include "ui/dialogs.h"

PartyListDialog::PartyListDialog(const Database& db, const PartyWindowKind& kind, QWidget* parent)
    : MasterListDialog(kind.name, kind.headers, kind.columnWidths, kind.buttons, QStringLiteral("Command1"),
                       parent),
      m_db(db), m_kind(kind), m_store(db, kind.store) {
    if (kind.listSize)
        resize(*kind.listSize);
    const Result<QVector<Party>> parties = m_store.list();
    if (!parties) {
        showDatabaseError(this, parties.error());
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(parties->size());
    for (const Party& p : *parties)
        rows.append(rowOf(p));
    showRows(rows);
}

QStringList PartyListDialog::rowOf(const Party& p) const {
    QStringList row{QString::number(p.id), p.name, p.taxId, p.addressPhone, p.bank};
    if (m_kind.signatories)
        row << p.payee << p.reviewer << p.drawer;
    return row;
}

Party PartyListDialog::partyOf(const QStringList& row) const {
    Party p;
    p.id = row.value(0).toLongLong();
    p.name = row.value(1);
    p.taxId = row.value(2);
    p.addressPhone = row.value(3);
    p.bank = row.value(4);
    if (m_kind.signatories) {
        p.payee = row.value(5);
        p.reviewer = row.value(6);
        p.drawer = row.value(7);
    }
    return p;
}

void PartyListDialog::openEditor(std::optional<int> row) {
    std::optional<Party> party;
    if (row)
        party = partyOf(model()->row(*row));
    const std::unique_ptr<PartyEditDialog> editor = m_kind.newEditor(m_db, party, this);
    if (editor->exec() != QDialog::Accepted)
        return;
    // The list shows the texts as typed until it is opened again.
    if (row)
        model()->setRow(*row, rowOf(editor->saved()));
    else
        showAddedRow(rowOf(editor->saved()));
}

QString PartyListDialog::deleteQuestion(const QString& id) const {
    return partyDeleteQuestion(m_store, id, m_kind.name);
}

Status PartyListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
