// The report and its renderer: items by name, the same page on every device, text that stays in
// its box, detail rows paged under repeated header items, readable QR codes, exact paper.
#include "../support/pdftools.h"
#include "report/qrcode.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "report/reportrenderer.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Checks the report model and its outputs. Items are found and changed by name on Report; pages
// are rasterised with renderPageImage and measured with inkMm; QR matrices are painted with
// paintQr. Whole reports go through writePdf or printReport and are read back with external PDF
// tools from the support helpers. Millimetre rectangles in the templates are compared with the ink
// found in the pixels, so layout is checked at several resolutions within a dot or two. Tests that
// need an external tool skip when it is not installed.
ReportItem textItem(const QString& name, ItemKind kind, const QRectF& rect, const QString& text,
                    double size = 10) {
    ReportItem item;
    item.name = name;
    item.kind = kind;
    item.rectMm = rect;
    item.text = text;
    item.font.family = QStringLiteral("WenQuanYi Micro Hei");
    item.font.pointSize = size;
    return item;
}

// The default page is 100 × 60 mm with a title; tests append items and detail bands to it.
ReportTemplate page(double w = 100, double h = 60) {
    ReportTemplate tpl;
    tpl.title = QStringLiteral("测试");
    tpl.pageSizeMm = QSizeF(w, h);
    return tpl;
}

// Bounding box of the non-white pixels of `image`, in millimetres.
QRectF inkMm(const QImage& image, double dpi) {
    // The bounds start inverted so that the first dark pixel sets all four. If no pixel is dark,
    // right stays −1 and an empty rect is returned.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gray below 160 counts as ink, so pale antialiased fringes stay outside the box.
            if (qGray(line[x]) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // One dot is 25.4 / dpi mm: 0.265 mm at 96 dpi and 0.042 mm at 600 dpi. The +1 gives a single
    // dark pixel the width of one dot.
    const double mm = 25.4 / dpi;
    return QRectF(left * mm, top * mm, (right - left + 1) * mm, (bottom - top + 1) * mm);
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT

private slots:
    void itemsAreReachedByName() {
        ReportTemplate tpl = page();
        tpl.items.append(
            textItem(QStringLiteral("号码"), ItemKind::Text, QRectF(5, 5, 40, 8), QStringLiteral("模板字")));
        ReportItem picture;
        picture.name = QStringLiteral("背景");
        picture.kind = ItemKind::Picture;
        tpl.items.append(picture);
        ReportItem code;
        code.name = QStringLiteral("二维码");
        code.kind = ItemKind::Barcode;
        tpl.items.append(code);
        Report report(tpl);

        // Each setter returns true only when the name exists and the item's kind accepts that
        // change.
        QVERIFY(report.setText(QStringLiteral("号码"), QStringLiteral("00012345")));
        QVERIFY(report.setFontName(QStringLiteral("号码"), QStringLiteral("Quenmar-KaMian")));
        QVERIFY(report.setVisible(QStringLiteral("背景"), false));
        QVERIFY(report.setBarcodeText(QStringLiteral("二维码"), QStringLiteral("00012345")));
        QCOMPARE(report.findItem(QStringLiteral("号码"))->text, QStringLiteral("00012345"));
        QCOMPARE(report.findItem(QStringLiteral("号码"))->font.family, QStringLiteral("Quenmar-KaMian"));
        QVERIFY(!report.findItem(QStringLiteral("背景"))->visible);
        QCOMPARE(report.findItem(QStringLiteral("二维码"))->text, QStringLiteral("00012345"));
        QVERIFY(report.missingItems().isEmpty());

        // A name the template lacks is reported once, in order of asking; so is an item that
        // cannot take what was asked of it.
        QVERIFY(!report.setText(QStringLiteral("圈"), QString()));
        QVERIFY(!report.setVisible(QStringLiteral("加密"), true));
        // Asking for the same missing name again adds no duplicate, so missingItems lists each
        // name once, in the order first asked.
        QVERIFY(!report.setText(QStringLiteral("圈"), QStringLiteral("x")));
        // setText on a picture and setBarcodeText on a text item are wrong-kind requests. They
        // land in wrongKindItems, not in missingItems.
        QVERIFY(!report.setText(QStringLiteral("背景"), QStringLiteral("x")));
        QVERIFY(!report.setBarcodeText(QStringLiteral("号码"), QStringLiteral("x")));
        QCOMPARE(report.missingItems(), (QStringList{QStringLiteral("圈"), QStringLiteral("加密")}));
        QCOMPARE(report.wrongKindItems(), (QStringList{QStringLiteral("背景"), QStringLiteral("号码")}));
        // The refused barcode text left the text item's own text unchanged.
        QCOMPARE(report.findItem(QStringLiteral("号码"))->text, QStringLiteral("00012345"));
    }

    // The same page at 96, 180 and 600 dots per inch: items in the same place and text of the same
    // size, within a dot or two.
    void pageIsTheSameAtEveryResolution() {
        ReportTemplate tpl = page();
        tpl.items.append(textItem(QStringLiteral("a"), ItemKind::Text, QRectF(10, 10, 60, 8),
                                  QStringLiteral("增值税 No 00012345"), 12));
        ReportItem box;
        box.name = QStringLiteral("b");
        box.kind = ItemKind::Rectangle;
        box.rectMm = QRectF(70, 30, 20, 15);
        box.lineWidthMm = 0.5;
        tpl.items.append(box);
        const Report report(tpl);
        // 600 dpi is the reference that the lower resolutions are compared with.
        const QRectF reference = inkMm(renderPageImage(report, 0, 600), 600);
        QVERIFY(!reference.isEmpty());
        // The rectangle ends at 70 + 20 = 90 mm and its 0.5 mm line is centred on that edge, so
        // ink runs to 90.25 mm.
        QVERIFY(std::abs(reference.right() - 90.25) < 0.1);
        for (double dpi : {96.0, 180.0}) {
            const QRectF ink = inkMm(renderPageImage(report, 0, dpi), dpi);
            // Two dots: 0.53 mm at 96 dpi and 0.28 mm at 180 dpi.
            const double tolerance = 2 * 25.4 / dpi;
            QVERIFY2(std::abs(ink.left() - reference.left()) < tolerance, qPrintable(QString::number(dpi)));
            QVERIFY2(std::abs(ink.top() - reference.top()) < tolerance, qPrintable(QString::number(dpi)));
            QVERIFY2(std::abs(ink.right() - reference.right()) < tolerance, qPrintable(QString::number(dpi)));
            QVERIFY2(std::abs(ink.bottom() - reference.bottom()) < tolerance,
                     qPrintable(QString::number(dpi)));
        }
    }

    // Text is measured at the resolution it is printed at, so a long one-line text is set smaller
    // and a long memo wraps, and neither spills out of its box on any device.
    void textStaysInItsBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << int(ItemKind::Text)
                                  << QStringLiteral(
                                         "广州市天河区体育西路一百号示例大厦二十八楼 020-12345678");
        QTest::newRow("memo") << int(ItemKind::Memo)
                              << QStringLiteral(
                                     "深圳市南山区科技园南区八栋示例科技有限公司研发中心 0755-87654321 "
                                     "招商银行深圳科技园支行 755912345610201");
        // With no spaces there is no word break, so wrapping has to split inside a run of letters
        // and digits.
        QTest::newRow("memo without break")
            << int(ItemKind::Memo) << QStringLiteral("91440101MA59ABCD1X91440101MA59ABCD1X91440101MA59");
    }

    void textStaysInItsBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // A 50 × 9 mm box with 11 pt text; every test string is far longer than 50 mm at that
        // size.
        const QRectF box(10, 10, 50, 9);
        ReportTemplate tpl = page();
        tpl.items.append(textItem(QStringLiteral("t"), ItemKind(kind), box, text, 11));
        const Report report(tpl);
        for (double dpi : {72.0, 96.0, 180.0, 360.0, 600.0}) {
            const QRectF ink = inkMm(renderPageImage(report, 0, dpi), dpi);
            const double dot = 25.4 / dpi;
            QVERIFY2(!ink.isEmpty(), qPrintable(QString::number(dpi)));
            // One dot of slack on each side allows for rounding at the box edge.
            QVERIFY2(box.adjusted(-dot, -dot, dot, dot).contains(ink),
                     qPrintable(QStringLiteral("%1 dpi: ink %2,%3 %4×%5")
                                    .arg(dpi)
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())));
            // Set smaller only as far as needed: the text still fills most of the box's width.
            QVERIFY2(ink.width() > box.width() * 0.7, qPrintable(QString::number(dpi)));
        }
    }

    void qrModulesAreWholeDeviceDots() {
        const QrMatrix qr = encodeQr(QStringLiteral("00012345"), QStringLiteral("M"));
        // 21 modules across is the smallest QR symbol.
        QCOMPARE(qr.size, 21);
        // 203 dpi thermal and 180 dpi dot-matrix printers; a 19 mm box.
        for (double dpi : {180.0, 203.0}) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // 19 mm is 134.6 dots at 180 dpi and 151.9 dots at 203 dpi.
            const double side = 19 / 25.4 * dpi;
            // The square starts at fractional coordinates, so modules not snapped to whole dots
            // would show up as runs of uneven length.
            QVERIFY(paintQr(painter, qr, QRectF(3.3, 3.7, side, side), Qt::black));
            painter.end();
            // The module size in dots is the truncated side divided by the modules across,
            // counting both quiet zones. Each dark run must be a multiple of it.
            const int dots = int(side) / (21 + 2 * kQrQuietZone);
            // Every run of dark dots along any row is a whole number of modules.
            for (int y = 0; y < image.height(); ++y) {
                int run = 0;
                // x runs one past the last column so that a run touching the right edge is still
                // checked.
                for (int x = 0; x <= image.width(); ++x) {
                    const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 128;
                    if (dark) {
                        ++run;
                    } else if (run) {
                        QVERIFY2(run % dots == 0,
                                 qPrintable(QStringLiteral("%1 dpi row %2 run %3").arg(dpi).arg(y).arg(run)));
                        run = 0;
                    }
                }
            }
        }
        QImage tiny(20, 20, QImage::Format_RGB32);
        QPainter painter(&tiny);
        // A 20-pixel box gives less than one dot per module, so paintQr refuses and returns false.
        QVERIFY(!paintQr(painter, qr, QRectF(0, 0, 20, 20), Qt::black));
    }

    // A detail band of 25 rows at 10 per page: three pages, the header items on each, rows in order.
    void detailRowsRunOverPagesUnderTheHeader() {
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        ReportTemplate tpl = page(150, 100);
        tpl.items.append(textItem(QStringLiteral("表头"), ItemKind::Text, QRectF(10, 5, 130, 8), QString()));
        tpl.items.append(textItem(QStringLiteral("页码"), ItemKind::Label, QRectF(10, 90, 130, 6),
                                  QStringLiteral("第 {page} 页 共 {pages} 页"), 8));
        DetailBand band;
        band.topMm = 20;
        // 82 − 20 = 62 mm at 6 mm a row holds 10 whole rows. 25 rows give 10, 10 and 5, hence
        // three pages.
        band.bottomMm = 82;
        band.rowHeightMm = 6;
        band.columns = {{QStringLiteral("序号"), 10, 15, {}, Qt::AlignCenter},
                        {QStringLiteral("名称"), 25, 80, {}, Qt::AlignLeft | Qt::AlignVCenter}};
        tpl.detail = band;
        Report report(tpl);
        report.setText(QStringLiteral("表头"), QStringLiteral("示例公司销货清单"));
        QVector<DetailRow> rows;
        for (int i = 1; i <= 25; ++i)
            rows.append({{QStringLiteral("序号"), QString::number(i)},
                         {QStringLiteral("名称"), QStringLiteral("商品%1号").arg(i)}});
        report.setDetailRows(rows);
        QCOMPARE(report.pageCount(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        {
            const Status written = writePdf(report, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }
        for (int p = 1; p <= 3; ++p) {
            const QString text = pdftools::pageText(pdf, p);
            QVERIFY2(text.contains(QStringLiteral("示例公司销货清单")), qPrintable(text));
            // Spaces are stripped because extracted text may space out the page-number words. The
            // {page} and {pages} placeholders must come out as the page number and 3.
            QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("第%1页共3页").arg(p)));
            for (int i = 1; i <= 25; ++i) {
                // Row i belongs on page (i − 1) / 10 + 1: row 10 on page 1, row 11 on page 2.
                const bool here = (i - 1) / 10 + 1 == p;
                // Number and name must appear together, separated by whitespace. The trailing 号
                // keeps row 1 from matching row 11.
                QCOMPARE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s+商品%1号").arg(i))), here);
            }
        }
        // Without rows the page with its header is still printed.
        report.setDetailRows({});
        QCOMPARE(report.pageCount(), 1);
    }

    // The QR code is read back from the printed page: UTF-8 text in 8-bit mode survives.
    void qrCodeScansFromThePdf() {
        if (!pdftools::has(QStringLiteral("pdftoppm")) || !pdftools::has(QStringLiteral("zbarimg")))
            QSKIP("pdftoppm or zbarimg is not installed");
        ReportTemplate tpl = page();
        ReportItem code;
        code.name = QStringLiteral("二维码");
        code.kind = ItemKind::Barcode;
        code.rectMm = QRectF(10, 10, 25, 25);
        tpl.items.append(code);
        Report report(tpl);
        // The text mixes CJK characters and digits, so it has to be stored as UTF-8 bytes to
        // survive.
        report.setBarcodeText(QStringLiteral("二维码"), QStringLiteral("发票00012345"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("qr.pdf"));
        {
            const Status written = writePdf(report, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }
        // Page 1 is rasterised at 200 dpi and every decoded symbol is returned. Exactly one must
        // come back, with the original text.
        QCOMPARE(pdftools::qrCodes(pdf, 1, 200, dir.path()), QStringList{QStringLiteral("发票00012345")});
    }

    // Custom stock keeps its exact size in the PDF and on the printer, and the whole sheet is
    // painted from its corner.
    void paperIsTheTemplatesExactSize() {
        const Report report(page(240, 140));
        const QPageLayout layout = pageLayoutOf(report.reportTemplate());
        QCOMPARE(layout.pageSize().id(), QPageSize::Custom);
        QCOMPARE(layout.fullRect(QPageLayout::Millimeter), QRectF(0, 0, 240, 140));

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printer.pdf")));
        // The printer starts on A4 with 10 mm margins; the checks below show that printReport
        // replaces both.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        {
            const Status written = printReport(report, printer);
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }
        // fullPage means painting starts at the sheet's corner, not inside the printable margins.
        QVERIFY(printer.fullPage());
        QCOMPARE(printer.pageLayout().fullRect(QPageLayout::Millimeter), QRectF(0, 0, 240, 140));
        QCOMPARE(printer.pageLayout().margins(), QMarginsF(0, 0, 0, 0));

        if (!pdftools::has(QStringLiteral("pdfinfo")))
            QSKIP("pdfinfo is not installed");
        const QString pdf = dir.filePath(QStringLiteral("writer.pdf"));
        {
            const Status written = writePdf(report, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }
        // The writer's PDF and the printer's PDF must carry the same page size.
        for (const QString& file : {pdf, printer.outputFileName()}) {
            // 240 × 140 mm is 680.3 × 396.9 pt; PDF output rounds to whole points.
            const QString info = pdftools::info(file);
            QVERIFY2(info.contains(QStringLiteral("Page size:       680 x 397 pts")), qPrintable(info));
        }
    }

    // A face that is not installed is replaced by a look-alike that exists, and the caller hears of it.
    void missingFaceIsReplacedWithWarning() {
        ReportTemplate tpl = page();
        tpl.items.append(
            textItem(QStringLiteral("a"), ItemKind::Text, QRectF(5, 5, 60, 8), QStringLiteral("宋体文字")));
        // Item a asks for a face expected to be missing, and b keeps the helper's face. The face
        // of c is missing too, but c is hidden.
        tpl.items[0].font.family = QStringLiteral("SimSun");
        tpl.items.append(
            textItem(QStringLiteral("b"), ItemKind::Text, QRectF(5, 15, 60, 8), QStringLiteral("已安装")));
        ReportItem hidden =
            textItem(QStringLiteral("c"), ItemKind::Text, QRectF(5, 25, 60, 8), QStringLiteral("x"));
        hidden.font.family = QStringLiteral("Hidden Face");
        hidden.visible = false;
        tpl.items.append(hidden);
        Report report(tpl);
        QStringList heard;
        report.setWarningHandler([&](const QString& w) { heard.append(w); });
        renderPageImage(report, 0, 96);
        // Rendering twice still yields one warning, so each substitution is reported once, and the
        // hidden item raises none.
        renderPageImage(report, 0, 96);
        QCOMPARE(heard.size(), 1);
        // The warning names both the face asked for and the one used in its place.
        QVERIFY2(heard.first().contains(QStringLiteral("SimSun")) &&
                     heard.first().contains(QStringLiteral("AR PL UMing CN")),
                 qPrintable(heard.first()));
    }

    void hiddenItemsAndEmptyTextPrintNothing() {
        ReportTemplate tpl = page();
        tpl.items.append(
            textItem(QStringLiteral("a"), ItemKind::Text, QRectF(5, 5, 60, 8), QStringLiteral("看得见")));
        // An empty memo draws nothing, so once a is hidden the page carries no ink at all.
        tpl.items.append(textItem(QStringLiteral("b"), ItemKind::Memo, QRectF(5, 15, 60, 8), QString()));
        Report report(tpl);
        QVERIFY(!inkMm(renderPageImage(report, 0, 96), 96).isEmpty());
        report.setVisible(QStringLiteral("a"), false);
        QVERIFY(inkMm(renderPageImage(report, 0, 96), 96).isEmpty());
    }
};

QTEST_MAIN(TestRender)
#include "test_render.moc"
