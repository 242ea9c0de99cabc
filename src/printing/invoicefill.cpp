/*
 * Writes an invoice's values into the named items of a loaded invoice template. fillInvoice first
 * adds the 作废 stamp when asked and sets the background and the number face. It then goes group by
 * group: a group whose print flag is on gets its values, and a group whose flag is off gets empty
 * text. Goods lines are filled up to kInvoiceLineCapacity and the remaining line items are
 * blanked. The helpers format the date, the tax rate and the check code pieces, and the items the
 * Report could not set are returned at the end.
 */
#include "printing/invoicefill.h"

#include "printing/printtexts.h"
#include "report/report.h"

#include <cmath>

namespace printing {
namespace {

// The order here matches the values in fillLine; an item name is a word followed by the line
// number, such as 数量3.
const char* const kLineWords[] = {"商品名称", "规格型号", "单位", "数量", "单价", "金额", "税率", "税额"};

QString lineItem(const char* word, int line) {
    return QString::fromUtf8(word) + QString::number(line);
}

// An item whose flag is off still gets empty text rather than being left as it was.
void setOrBlank(report::Report& r, const QString& item, bool on, const QString& value) {
    r.setText(item, on ? value : QString());
}

void fillLine(report::Report& r, int n, const InvoicePrintLine& line, InvoiceJobKind kind) {
    // The sample print (清单票样) shows amounts but leaves quantity and unit price blank.
    const bool sample = kind == InvoiceJobKind::ListPiao;
    const QString values[] = {line.goodsName,
                              line.specModel,
                              line.unit,
                              sample ? QString() : line.quantity,
                              sample ? QString() : line.unitPrice,
                              line.amount,
                              taxRatePercent(line.taxRate),
                              line.tax};
    // Eight is the length of both kLineWords and values.
    for (int i = 0; i < 8; ++i)
        r.setText(lineItem(kLineWords[i], n), values[i]);
}

void blankLine(report::Report& r, int n) {
    for (const char* word : kLineWords)
        r.setText(lineItem(word, n), QString());
}

} // namespace

QString invoiceDateText(const QDate& date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString taxRatePercent(const QString& fraction) {
    bool ok = false;
    // Trimmed so that surrounding spaces still parse; an empty or non-numeric fraction fails to
    // parse and comes back as it was.
    const double value = fraction.trimmed().toDouble(&ok);
    // Infinite and NaN values are refused too, so llround always gets a finite number.
    if (!ok || !std::isfinite(value))
        return fraction;
    // Through a fixed-decimal text first, so that 0.175 (held as 17.4999…) rounds as written.
    const double percent = QString::number(value * 100, 'f', 9).toDouble();
    // "0.17" gives 17.000000000 and then "17%"; "0.175" gives 17.500000000, which llround rounds
    // away from zero to "18%".
    return QString::number(std::llround(percent)) + QLatin1Char('%');
}

std::array<std::optional<QString>, 5> checkCodePieces(const QString& checkCode, const PrintFlags& flags) {
    const bool oneLine = isOn(flags, OptCheckCodeOneLine);
    const bool twoLines = isOn(flags, OptCheckCodeTwoLines);
    std::array<std::optional<QString>, 5> pieces;
    // When both layouts are chosen, or neither, every piece stays nullopt. For a code shorter than
    // a piece's start, mid gives an empty string, so that item is still set, blank.
    if (oneLine && !twoLines) {
        for (int i = 0; i < 4; ++i)
            pieces[i] = checkCode.mid(i * 5, 5);
    } else if (twoLines && !oneLine) {
        pieces = {checkCode.mid(0, 5), checkCode.mid(5, 5), checkCode.mid(10, 5), checkCode.mid(15, 4),
                  checkCode.mid(19, 1)};
    }
    return pieces;
}

namespace {

// A voided invoice prints only as a copy for the file, 作废 across the middle of the page in red, so
// it can never pass for the invoice.
void stampVoided(report::Report& r) {
    report::ReportTemplate t = r.reportTemplate();
    const QSizeF page = t.pageSizeMm;
    report::ReportItem stamp;
    stamp.name = QStringLiteral("作废");
    // A box 60% wide and 50% high, centred on the page; on a 240 × 140 mm page it is 144 × 70 mm
    // at 48, 35.
    stamp.rectMm = QRectF(page.width() * 0.2, page.height() * 0.25, page.width() * 0.6, page.height() * 0.5);
    stamp.text = QStringLiteral("作废");
    stamp.font.pointSize = 96;
    stamp.font.bold = true;
    stamp.alignment = Qt::AlignCenter;
    stamp.color = QColor(200, 30, 30);
    // The stamp is added to a copy of the template, which is then set back on the report.
    t.items.push_back(stamp);
    r.setTemplate(std::move(t));
}

} // namespace

QStringList fillInvoice(report::Report& r, const InvoicePrintData& data, const PrintFlags& flags,
                        InvoiceJobKind kind) {
    if (data.voidedCopy)
        stampVoided(r);
    const QString background = QStringLiteral("背景");
    r.setVisible(background, data.printBackground);
    // The number face follows the operator's choice whatever position 0 says.
    r.setFontName(QStringLiteral("发票号"), numberFace(data.fontOld));

    setOrBlank(r, QStringLiteral("发票号"), isOn(flags, OptInvoiceNumber), data.invoiceNumber);
    setOrBlank(r, QStringLiteral("发票号小"), isOn(flags, OptInvoiceNumberSmall), data.invoiceNumber);
    setOrBlank(r, QStringLiteral("地区代码"), isOn(flags, OptAreaCode), data.areaCode);
    setOrBlank(r, QStringLiteral("地区代码小"), isOn(flags, OptAreaCodeSmall), data.areaCode);

    // With the check code on, only the pieces checkCodePieces returns are set; with it off, 校验码,
    // 校验码B and all five pieces are blanked.
    if (isOn(flags, OptCheckCode)) {
        const auto pieces = checkCodePieces(data.checkCode, flags);
        for (int i = 0; i < 5; ++i) {
            if (pieces[i])
                r.setText(QStringLiteral("校验码%1").arg(i + 1), *pieces[i]);
        }
    } else {
        r.setText(QStringLiteral("校验码"), QString());
        r.setText(QStringLiteral("校验码B"), QString());
        for (int i = 1; i <= 5; ++i)
            r.setText(QStringLiteral("校验码%1").arg(i), QString());
    }

    setOrBlank(r, QStringLiteral("日期"), isOn(flags, OptDate), invoiceDateText(data.invoiceDate));

    const bool buyer = isOn(flags, OptBuyer);
    setOrBlank(r, QStringLiteral("G_名称"), buyer, data.buyerName);
    setOrBlank(r, QStringLiteral("G_识别号"), buyer, data.buyerTaxId);
    setOrBlank(r, QStringLiteral("G_地址电话"), buyer, data.buyerAddressPhone);
    setOrBlank(r, QStringLiteral("G_开户行"), buyer, data.buyerBank);
    for (int i = 0; i < 4; ++i)
        setOrBlank(r, QStringLiteral("密码区%1").arg(i + 1), buyer, data.cipher[i]);
    // The item 加密 is blanked only for the V84 cipher version, and only when the buyer is off.
    if (!buyer && data.version == hemlun::CipherVersion::V84)
        r.setText(QStringLiteral("加密"), QString());

    if (isOn(flags, OptGoods)) {
        // Lines beyond the capacity are not printed and raise nothing here.
        const int printed = std::min<int>(data.lines.size(), kInvoiceLineCapacity);
        for (int n = 1; n <= printed; ++n)
            fillLine(r, n, data.lines.at(n - 1), kind);
        for (int n = printed + 1; n <= kInvoiceLineCapacity; ++n)
            blankLine(r, n);
        // Each total is prefixed with the currency sign and a space, such as "$ 100.00".
        r.setText(QStringLiteral("不含税总额"), kCurrencySign + QLatin1Char(' ') + data.totalNet);
        r.setText(QStringLiteral("总税额"), kCurrencySign + QLatin1Char(' ') + data.totalTax);
        r.setText(QStringLiteral("总金额"), kCurrencySign + QLatin1Char(' ') + data.total);
        r.setText(QStringLiteral("总金额大写"), data.totalInWords);
    } else {
        for (int n = 1; n <= kInvoiceLineCapacity; ++n)
            blankLine(r, n);
        // 圈 is blanked along with the totals when goods are off.
        for (const char* item : {"不含税总额", "总税额", "总金额", "总金额大写", "圈"})
            r.setText(QString::fromUtf8(item), QString());
    }

    const bool seller = isOn(flags, OptSeller);
    setOrBlank(r, QStringLiteral("X_名称"), seller, data.sellerName);
    setOrBlank(r, QStringLiteral("X_识别号"), seller, data.sellerTaxId);
    setOrBlank(r, QStringLiteral("X_地址电话"), seller, data.sellerAddressPhone);
    setOrBlank(r, QStringLiteral("X_开户行"), seller, data.sellerBank);
    for (int i = 0; i < 4; ++i)
        setOrBlank(r, QStringLiteral("X_备注%1").arg(i + 1), seller, data.remarks[i]);
    setOrBlank(r, QStringLiteral("X_收款人"), seller, data.payee);
    setOrBlank(r, QStringLiteral("X_复核"), seller, data.reviewer);
    setOrBlank(r, QStringLiteral("X_开票人"), seller, data.drawer);

    r.setBarcodeText(QStringLiteral("二维码"), isOn(flags, OptQrCode) ? data.invoiceNumber : QString());
    // The missing items and wrong-kind items as the Report collected them over all the calls
    // above.
    return r.missingItems() + r.wrongKindItems();
}

} // namespace printing
