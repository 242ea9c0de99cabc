/*
 * Reads every seller when the window opens and turns each into an eight-text row, id first, for
 * showRows. To edit, a row's untrimmed texts are turned back into a Party through sellerOf, so the
 * edit window starts from the stored texts. An accepted save replaces that row, or appends a new
 * one, with the saved texts.
 */
#include "masterdata/sellerlistdialog.h"

#include "masterdata/partydeletequestion.h"
#include "masterdata/rowtablemodel.h"
#include "masterdata/sellereditdialog.h"
#include "ui/dialogs.h"

namespace {
// Positions must match the eight headers and sellerOf's indexes; moving a column here without
// there swaps fields on the next edit.
QStringList rowOf(const Party& p) {
    return {QString::number(p.id), p.name, p.taxId, p.addressPhone, p.bank, p.payee, p.reviewer, p.drawer};
}

Party sellerOf(const QStringList& row) {
    Party p;
    // Text that is not a number gives 0.
    p.id = row.value(0).toLongLong();
    p.name = row.value(1);
    p.taxId = row.value(2);
    p.addressPhone = row.value(3);
    p.bank = row.value(4);
    p.payee = row.value(5);
    p.reviewer = row.value(6);
    p.drawer = row.value(7);
    return p;
}
} // namespace

SellerListDialog::SellerListDialog(const Database& db, QWidget* parent)
    : MasterListDialog(QStringLiteral("销货单位"),
                       {QStringLiteral("序列"), QStringLiteral("名称"), QStringLiteral("识别号"),
                        QStringLiteral("地址电话"), QStringLiteral("开户行"), QStringLiteral("收款人"),
                        QStringLiteral("复核"), QStringLiteral("开票人")},
                       {60, 180, 150, 180, 180, 70, 70, 70},
                       {QStringLiteral("Command1"), QStringLiteral("修改"), QStringLiteral("新增"),
                        QStringLiteral("删除")},
                       QStringLiteral("Command1"), parent),
      m_db(db), m_store(db, PartyStore::Kind::Seller) {
    // Eight columns: wide enough that the empty list needs no sideways scrolling.
    resize(1000, 480);
    const Result<QVector<Party>> sellers = m_store.list();
    // On a failed read the error is shown and the list stays empty, since showRows is never
    // reached.
    if (!sellers) {
        showDatabaseError(this, sellers.error());
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(sellers->size());
    for (const Party& p : *sellers)
        rows.append(rowOf(p));
    showRows(rows);
}

void SellerListDialog::openEditor(std::optional<int> row) {
    std::optional<Party> seller;
    // The model's row keeps the texts untrimmed, so blanks stored for empty values reach the edit
    // window unchanged.
    if (row)
        seller = sellerOf(model()->row(*row));
    SellerEditDialog editor(m_db, seller, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The list shows the texts as typed until it is opened again.
    if (row)
        model()->setRow(*row, rowOf(editor.saved()));
    else
        showAddedRow(rowOf(editor.saved()));
}

QString SellerListDialog::deleteQuestion(const QString& id) const {
    return partyDeleteQuestion(m_store, id, QStringLiteral("销货单位"));
}

Status SellerListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
