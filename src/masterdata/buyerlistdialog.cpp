/*
 * Shows the buyer records as rows of plain text and opens BuyerEditDialog to add or change them.
 * rowOf and buyerOf convert between a Party and a row of five texts in the order ID, name, tax ID,
 * address/phone, bank, so the editor starts from what the list shows.
 */
#include "masterdata/buyerlistdialog.h"

#include "masterdata/buyereditdialog.h"
#include "masterdata/partydeletequestion.h"
#include "masterdata/rowtablemodel.h"
#include "ui/dialogs.h"

namespace {
QStringList rowOf(const Party& p) {
    return {QString::number(p.id), p.name, p.taxId, p.addressPhone, p.bank};
}

Party buyerOf(const QStringList& row) {
    Party p;
    // A missing or non-numeric ID cell reads as 0.
    p.id = row.value(0).toLongLong();
    p.name = row.value(1);
    p.taxId = row.value(2);
    p.addressPhone = row.value(3);
    p.bank = row.value(4);
    return p;
}
} // namespace

BuyerListDialog::BuyerListDialog(const Database& db, QWidget* parent)
    : MasterListDialog(QStringLiteral("购货单位"),
                       {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("识别号"),
                        QStringLiteral("地址电话"), QStringLiteral("开户行")},
                       {60, 200, 160, 200},
                       {QStringLiteral("Command1"), QStringLiteral("修改"), QStringLiteral("删除"),
                        QStringLiteral("新增")},
                       QStringLiteral("Command1"), parent),
      m_db(db), m_store(db, PartyStore::Kind::Buyer) {
    const Result<QVector<Party>> buyers = m_store.list();
    // On a failed read the error is shown and no rows are added.
    if (!buyers) {
        showDatabaseError(this, buyers.error());
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(buyers->size());
    for (const Party& p : *buyers)
        rows.append(rowOf(p));
    showRows(rows);
}

void BuyerListDialog::openEditor(std::optional<int> row) {
    std::optional<Party> buyer;
    if (row)
        buyer = buyerOf(model()->row(*row));
    BuyerEditDialog editor(m_db, buyer, this);
    // A cancelled editor changes nothing; on accept the edited row is replaced in place, or the
    // new one is appended, from editor.saved().
    if (editor.exec() != QDialog::Accepted)
        return;
    // The list shows the texts as typed until it is opened again.
    if (row)
        model()->setRow(*row, rowOf(editor.saved()));
    else
        showAddedRow(rowOf(editor.saved()));
}

QString BuyerListDialog::deleteQuestion(const QString& id) const {
    return partyDeleteQuestion(m_store, id, QStringLiteral("购货单位"));
}

Status BuyerListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
