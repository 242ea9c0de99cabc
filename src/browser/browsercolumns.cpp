/*
 * Turns stored invoice and goods-line records into the headers, cell texts and alignments of the
 * browser's two lists. Cells show the stored text as it stands, with three exceptions: amounts,
 * which shownAmount rewrites with two decimals and thousands commas; the status, which is shown by
 * name; and a line's numeric ID. Everything is chosen by column position, so the header lists, the
 * column enum and the switches must keep one order.
 */
#include "browser/browsercolumns.h"

#include "base/storedreading.h"

namespace browsercolumns {

const QStringList& invoiceHeaders() {
    static const QStringList headers = {
        QStringLiteral("发票号"),       QStringLiteral("校验码"),     QStringLiteral("开票日期"),
        QStringLiteral("地区代码"),     QStringLiteral("不含税总额"), QStringLiteral("总税额"),
        QStringLiteral("总金额"),       QStringLiteral("销货ID"),     QStringLiteral("购货ID"),
        QStringLiteral("版本号"),       QStringLiteral("收款人"),     QStringLiteral("复核"),
        QStringLiteral("开票人"),       QStringLiteral("备注1"),      QStringLiteral("备注2"),
        QStringLiteral("备注3"),        QStringLiteral("备注4"),      QStringLiteral("销货单位名称"),
        QStringLiteral("购货单位名称"), QStringLiteral("状态"),       QStringLiteral("票种")};
    return headers;
}

// Normal leaves the switch to share the final return, so any value outside the three cases also
// reads 正常.
QString statusText(InvoiceStatus status) {
    switch (status) {
    case InvoiceStatus::Voided:
        return QStringLiteral("作废");
    case InvoiceStatus::RedLetter:
        return QStringLiteral("红字");
    case InvoiceStatus::Normal:
        break;
    }
    return QStringLiteral("正常");
}

QString shownAmount(const QString& stored) {
    const std::optional<qint64> cents = hemlun::readCents(QVariant(stored));
    // Blank text reads as 0 cents, so it is returned as stored instead of as 0.00; unreadable text
    // (nullopt) is returned as stored too.
    if (!cents || stored.trimmed().isEmpty())
        return stored;
    QString plain = hemlun::centsText(*cents); // "-1234567.80"
    const int sign = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Starting six from the end skips ".80" and the last three integer digits. For "-1234567.80"
    // (11 chars), commas go in at 5 and then 2, giving "-1,234,567.80", and the loop stops at -1.
    // Stopping above the sign keeps "-123.45" free of a comma after the minus.
    for (int at = int(plain.size()) - 6; at > sign; at -= 3)
        plain.insert(at, QLatin1Char(','));
    return plain;
}

QString invoiceText(const InvoiceListRow& row, InvoiceColumn column) {
    const InvoiceHeader& h = row.header;
    switch (column) {
    case InvoiceColumn::Number:
        return h.number;
    case InvoiceColumn::CheckCode:
        return h.checkCode;
    case InvoiceColumn::Date:
        return h.date;
    case InvoiceColumn::AreaCode:
        return h.areaCode;
    case InvoiceColumn::TotalNet:
        return shownAmount(h.totalNet);
    case InvoiceColumn::TotalTax:
        return shownAmount(h.totalTax);
    case InvoiceColumn::Total:
        return shownAmount(h.total);
    case InvoiceColumn::SellerId:
        return h.sellerId;
    case InvoiceColumn::BuyerId:
        return h.buyerId;
    case InvoiceColumn::Version:
        return h.version;
    case InvoiceColumn::Payee:
        return h.payee;
    case InvoiceColumn::Reviewer:
        return h.reviewer;
    case InvoiceColumn::Drawer:
        return h.drawer;
    case InvoiceColumn::Remark1:
    case InvoiceColumn::Remark2:
    case InvoiceColumn::Remark3:
    case InvoiceColumn::Remark4:
        // Remark1 to Remark4 map to remarks[0] to remarks[3] by their offset from Remark1, which
        // holds only while the four stay consecutive in the enum.
        return h.remarks[int(column) - int(InvoiceColumn::Remark1)];
    case InvoiceColumn::SellerName:
        return row.sellerName;
    case InvoiceColumn::BuyerName:
        return row.buyerName;
    case InvoiceColumn::Status:
        return statusText(row.status);
    case InvoiceColumn::Kind:
        return h.kind;
    }
    return QString();
}

const QStringList& lineHeaders() {
    static const QStringList headers = {
        QStringLiteral("ID"),       QStringLiteral("发票号"), QStringLiteral("商品名称"),
        QStringLiteral("规格型号"), QStringLiteral("单位"),   QStringLiteral("数量"),
        QStringLiteral("含税单价"), QStringLiteral("单价"),   QStringLiteral("金额"),
        QStringLiteral("税率"),     QStringLiteral("税额")};
    return headers;
}

QStringList lineTexts(const InvoiceLine& l) {
    // The order must match lineHeaders; only the amount and the tax are regrouped, while quantity,
    // prices and rate stay as stored.
    return {QString::number(l.id), l.invoiceNumber, l.goodsName, l.specModel, l.unit, l.quantity,
            l.unitPriceWithTax,    l.unitPrice,     shownAmount(l.amount), l.taxRate, shownAmount(l.tax)};
}

namespace {
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

Qt::Alignment invoiceAlignment(InvoiceColumn column) {
    switch (column) {
    case InvoiceColumn::TotalNet:
    case InvoiceColumn::TotalTax:
    case InvoiceColumn::Total:
        return kRight;
    default:
        return kLeft;
    }
}

// Keyed on position in lineHeaders, not on names: reordering those headers means moving this
// threshold.
Qt::Alignment lineAlignment(int column) {
    // 数量, 含税单价, 单价, 金额, 税率, 税额
    return column >= 5 ? kRight : kLeft;
}

} // namespace browsercolumns
