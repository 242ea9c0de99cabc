/*
 * Provides fixtures for invoice-print tests: a fully filled InvoicePrintData with a chosen number
 * of lines and cipher version, print flags, and a probe template. The template holds one item for
 * each name the invoice print writes, each starting with the text kUntouched. A test prints
 * invoice() through probeInvoiceTemplate() and then reads every item's text back: the marker still
 * there means the job left the item alone. The line values vary with the line number, so rows can
 * be told apart.
 */
#pragma once

// An invoice as the main window shows it, and a probe template holding every item the invoice
// print names with the text "T", so that a test sees which items a job filled, blanked or left.

#include "printing/invoiceprintdata.h"
#include "report/report.h"

#include <QStringList>

namespace sample {

// This is the text every probe text item and the barcode start with; tests compare each item
// against it after printing.
inline const QString kUntouched = QStringLiteral("T");

// Amount and tax grow with n so each row differs. For n = 2 the quantity is "2", the amount
// "284.05" and the tax "48.22"; the other fields are the same in every row.
inline printing::InvoicePrintLine line(int n) {
    printing::InvoicePrintLine l;
    l.goodsName = QStringLiteral("办公用品%1号").arg(n);
    l.specModel = QStringLiteral("A4-%1").arg(n);
    l.unit = QStringLiteral("箱");
    l.quantity = QString::number(n);
    l.unitPrice = QStringLiteral("142.45");
    l.amount = QStringLiteral("%1.05").arg(142 * n);
    l.taxRate = QStringLiteral("0.17");
    l.tax = QStringLiteral("%1.22").arg(24 * n);
    l.unitPriceWithTax = QStringLiteral("166.67");
    return l;
}

inline printing::InvoicePrintData invoice(int lineCount = 3, const QString& version = QStringLiteral("84")) {
    printing::InvoicePrintData d;
    d.invoiceNumber = QStringLiteral("00012345");
    d.areaCode = QStringLiteral("4400123456");
    d.checkCode = QStringLiteral("01234567890123456789");
    d.invoiceDate = QDate(2024, 5, 9);
    d.buyerName = QStringLiteral("广州市天河区示例贸易有限公司");
    d.buyerTaxId = QStringLiteral("91440101MA59ABCD1X");
    d.buyerAddressPhone = QStringLiteral("广州市天河区体育西路100号 020-12345678");
    d.buyerBank = QStringLiteral("中国工商银行广州天河支行 3602000109000123456");
    // Version "84" gives cipher rows 21 symbols wide, and any other version gives 27.
    const int width = version == QLatin1String("84") ? 21 : 27;
    const QString symbols = QStringLiteral("0123456789/*-+<>");
    for (int i = 0; i < 4; ++i) {
        QString cipher;
        for (int p = 0; p < width; ++p)
            cipher += symbols.at((p * 7 + i * 3) % symbols.size());
        d.cipher[i] = cipher;
    }
    d.totalNet = QStringLiteral("1282.05");
    d.totalTax = QStringLiteral("217.95");
    d.total = QStringLiteral("1500.00");
    d.totalInWords = QStringLiteral("壹仟伍佰元整");
    d.sellerName = QStringLiteral("深圳市示例科技有限公司");
    d.sellerTaxId = QStringLiteral("91440300MA5FXYZ12K");
    d.sellerAddressPhone = QStringLiteral("深圳市南山区科技园南区8栋 0755-87654321");
    d.sellerBank = QStringLiteral("招商银行深圳科技园支行 755912345610201");
    d.remarks = {QStringLiteral("合同号：HT-2024-0509"), QStringLiteral("备注二"), QStringLiteral("备注三"),
                 QStringLiteral("备注四")};
    d.payee = QStringLiteral("张三");
    d.reviewer = QStringLiteral("李四");
    d.drawer = QStringLiteral("王五");
    d.version = hemlun::cipherVersionOf(version);
    // Lines are numbered from 1, matching the 1-based suffixes of the line item names.
    for (int n = 1; n <= lineCount; ++n)
        d.lines.append(line(n));
    return d;
}

// All twelve positions on except the two check-code layouts, which are set as asked.
inline printing::PrintFlags flags(bool oneLine = true, bool twoLines = false) {
    // Twelve entries, all on, before the two check-code layouts are set.
    printing::PrintFlags f(12, true);
    f[printing::OptCheckCodeOneLine] = oneLine;
    f[printing::OptCheckCodeTwoLines] = twoLines;
    return f;
}

// These are the eight column words; invoiceTextItems appends a row number to each of them.
inline QStringList lineWords() {
    return {QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
            QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额"),
            QStringLiteral("税率"),     QStringLiteral("税额")};
}

// Every text item the invoice print names.
inline QStringList invoiceTextItems() {
    // 24 fixed names, then 5 check-code parts, 4 cipher rows, 4 remark lines and 64 line cells (8
    // words × 8 rows): 101 text items in all.
    QStringList names = {
        QStringLiteral("发票号"),     QStringLiteral("发票号小"),   QStringLiteral("地区代码"),
        QStringLiteral("地区代码小"), QStringLiteral("校验码"),     QStringLiteral("校验码B"),
        QStringLiteral("日期"),       QStringLiteral("G_名称"),     QStringLiteral("G_识别号"),
        QStringLiteral("G_地址电话"), QStringLiteral("G_开户行"),   QStringLiteral("加密"),
        QStringLiteral("不含税总额"), QStringLiteral("总税额"),     QStringLiteral("总金额"),
        QStringLiteral("总金额大写"), QStringLiteral("圈"),         QStringLiteral("X_名称"),
        QStringLiteral("X_识别号"),   QStringLiteral("X_地址电话"), QStringLiteral("X_开户行"),
        QStringLiteral("X_收款人"),   QStringLiteral("X_复核"),     QStringLiteral("X_开票人")};
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("校验码%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("密码区%1").arg(i) << QStringLiteral("X_备注%1").arg(i);
    for (int n = 1; n <= 8; ++n) {
        for (const QString& word : lineWords())
            names << word + QString::number(n);
    }
    return names;
}

// The page is 240 × 140 mm with an SVG picture background that has no rectangle set and a 20 mm
// barcode at (10, 10). Then every text item sits at x = 40 mm, 1 mm tall, each 0.5 mm below the
// last. The 101 items span about 51 mm, inside the page.
inline report::ReportTemplate probeInvoiceTemplate(const QString& title = QString()) {
    report::ReportTemplate tpl;
    tpl.title = title;
    tpl.pageSizeMm = QSizeF(240, 140);
    report::ReportItem background;
    background.name = QStringLiteral("背景");
    background.kind = report::ItemKind::Picture;
    background.pictureFormat = QStringLiteral("svg");
    background.pictureData = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>";
    tpl.items.append(background);
    report::ReportItem code;
    code.name = QStringLiteral("二维码");
    code.kind = report::ItemKind::Barcode;
    code.rectMm = QRectF(10, 10, 20, 20);
    code.text = kUntouched;
    tpl.items.append(code);
    double y = 0;
    for (const QString& name : invoiceTextItems()) {
        report::ReportItem item;
        item.name = name;
        item.rectMm = QRectF(40, y, 40, 1);
        item.text = kUntouched;
        tpl.items.append(item);
        y += 0.5;
    }
    return tpl;
}

} // namespace sample
