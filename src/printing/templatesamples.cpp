/*
 * Supplies the sample invoice and the filled reports that the template editor shows and
 * test-prints. longInvoice builds an invoice with every field long and eight goods lines, and sums
 * its totals from those lines in whole cents. fillTemplate copies a template into a Report and
 * fills it either as the sales list or as an invoice, fitting the check-code flags to the file's
 * one-line or two-line layout. templateSampleValues fills a template with the sample and every
 * flag on, then gathers item texts and first-row columns into a name-to-text map for the designer.
 */
#include "printing/templatesamples.h"

#include "codes/amountincapitals.h"
#include "printing/invoicefill.h"
#include "printing/listfill.h"
#include "printing/printtexts.h"
#include "printing/templatechoice.h"

#include <cmath>

namespace printing {
namespace {

// The sample's amounts are written with two decimals, so whole cents add them up exactly.
qint64 cents(const QString& amount) {
    // Rounding rather than truncating keeps a product that falls just below the whole cent, as
    // 2548672.57 * 100 can, from losing a cent.
    return qint64(std::llround(amount.toDouble() * 100));
}

QString amountText(qint64 cents) {
    // Pads the cents to two digits, e.g. 254867257 gives "2548672.57" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

InvoicePrintData longInvoice(hemlun::CipherVersion version) {
    InvoicePrintData d;
    d.invoiceNumber = QStringLiteral("12345678");
    d.areaCode = QStringLiteral("4400123456");
    d.checkCode = QStringLiteral("12345678901234567890");
    d.invoiceDate = QDate(2026, 12, 28);
    d.buyerName = QStringLiteral("广州市天河区示例国际贸易发展有限责任公司");
    d.buyerTaxId = QStringLiteral("91440101MA59ABCD1X");
    d.buyerAddressPhone = QStringLiteral("广州市天河区体育西路一百零八号示例大厦二十八楼 020-12345678");
    d.buyerBank = QStringLiteral("中国工商银行股份有限公司广州天河支行 3602000109000123456");
    // Cipher lines are 27 symbols wide for V108 and 21 for V84.
    const int width = version == hemlun::CipherVersion::V108 ? 27 : 21;
    const QString symbols = QStringLiteral("0123456789<>+-*/");
    for (int i = 0; i < 4; ++i)
        for (int p = 0; p < width; ++p)
            d.cipher[i] += symbols.at((p * 7 + i * 3) % symbols.size());
    d.sellerName = QStringLiteral("深圳市南山区示例信息科技股份有限公司第一分公司");
    d.sellerTaxId = QStringLiteral("91440300MA5FXYZ12K");
    d.sellerAddressPhone = QStringLiteral("深圳市南山区科技园南区高新南七道八号示例楼 0755-87654321");
    d.sellerBank = QStringLiteral("招商银行股份有限公司深圳科技园支行 755912345610201");
    d.remarks = {QStringLiteral("合同号：HT-2026-1228-0001"), QStringLiteral("订单号：DD20261228000123"),
                 QStringLiteral("送货地址：广州市天河区体育西路108号"), QStringLiteral("备注四")};
    d.payee = QStringLiteral("欧阳收款");
    d.reviewer = QStringLiteral("司马复核");
    d.drawer = QStringLiteral("诸葛开票");
    d.version = version;
    // Exactly as many lines as the stock holds, so the sample fills every line without going past
    // the capacity.
    for (int n = 1; n <= kInvoiceLineCapacity; ++n) {
        InvoicePrintLine l;
        l.goodsName = QStringLiteral("*办公用品*高级复印纸A4型%1号").arg(n);
        l.specModel = QStringLiteral("A4-70g-500张");
        l.unit = QStringLiteral("箱");
        l.quantity = QStringLiteral("1200");
        l.unitPrice = QStringLiteral("2123.893805");
        l.amount = QStringLiteral("2548672.57");
        l.taxRate = QStringLiteral("0.13");
        l.tax = QStringLiteral("331327.43");
        d.lines.append(l);
    }
    // The totals are the lines' sums, as on a real invoice.
    qint64 net = 0;
    qint64 tax = 0;
    // Eight lines of 254867257 and 33132743 cents give 2038938056 and 265061944, so the total is
    // 2304000000 cents, "23040000.00".
    for (const InvoicePrintLine& l : d.lines) {
        net += cents(l.amount);
        tax += cents(l.tax);
    }
    d.totalNet = amountText(net);
    d.totalTax = amountText(tax);
    d.total = amountText(net + tax);
    d.totalInWords = hemlun::amountInCapitals(d.total).text;
    return d;
}

QVector<report::DetailRow> storedLinesOf(const InvoicePrintData& d) {
    QVector<report::DetailRow> rows;
    for (const InvoicePrintLine& l : d.lines)
        rows.append(storedLineOf(l));
    return rows;
}

} // namespace

InvoicePrintData sampleInvoice(const QString& templateFile) {
    // Names starting with "108" get V108; every other name, the list template included, gets V84.
    return longInvoice(templateFile.startsWith(QLatin1String("108")) ? hemlun::CipherVersion::V108
                                                                     : hemlun::CipherVersion::V84);
}

report::Report fillTemplate(const QString& templateFile, const report::ReportTemplate& tpl,
                            const InvoicePrintData& data, const PrintFlags& flags) {
    report::Report filled(tpl);
    if (templateFile == kListTemplateFile) {
        // The list template is filled with rows built from the print lines themselves.
        fillSalesList(filled, data, storedLinesOf(data));
    } else {
        PrintFlags layout = flags;
        // The check code's layout follows the template: one line, or two for the "t" files.
        const bool twoLines = templateFile.endsWith(QLatin1String("t.grf"));
        // Only a flag list of full size is adjusted; any other size is passed on as it stands.
        if (layout.size() == kPrintOptionCount) {
            // E.g. "84t.grf" with both positions on gives one-line off and two-lines on; with both
            // off, both stay off.
            const bool codeShown = layout[OptCheckCodeOneLine] || layout[OptCheckCodeTwoLines];
            layout[OptCheckCodeOneLine] = codeShown && !twoLines;
            layout[OptCheckCodeTwoLines] = codeShown && twoLines;
        }
        fillInvoice(filled, data, layout, InvoiceJobKind::PrintOne);
    }
    return filled;
}

QHash<QString, QString> templateSampleValues(const QString& templateFile, const report::ReportTemplate& tpl) {
    const report::Report filled =
        fillTemplate(templateFile, tpl, sampleInvoice(templateFile), PrintFlags(kPrintOptionCount, true));
    QHash<QString, QString> values;
    for (const report::ReportItem& item : filled.reportTemplate().items)
        if (item.kind == report::ItemKind::Text || item.kind == report::ItemKind::Memo ||
            item.kind == report::ItemKind::Barcode)
            values.insert(item.name, item.text);
    // The first row's columns are inserted last, so they replace any item value that has the same
    // name.
    if (!filled.detailRows().isEmpty()) {
        const report::DetailRow& first = filled.detailRows().first();
        for (auto it = first.begin(); it != first.end(); ++it)
            values.insert(it.key(), it.value());
    }
    return values;
}

} // namespace printing
