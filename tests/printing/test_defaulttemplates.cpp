// The default templates: complete, in the engine's own form, and printing a readable invoice with
// and without the form artwork.
#include "../support/pdftools.h"
#include "printing/printjobs.h"
#include "printing/templatechoice.h"
#include "report/fontresolver.h"
#include "report/reportoutput.h"
#include "report/templatecodec.h"
#include "report/textpainter.h"
#include "resources/seedresources.h"
#include "sampleinvoice.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;

namespace {

QString squeezed(QString text) {
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Whether `text` fits `item` on `device` at the template's own size, without being set smaller.
bool fitsAtTemplateSize(QPaintDevice* device, const report::ReportItem& item, const QString& text) {
    QPainter painter(device);
    const double dotsPerMm = device->logicalDpiX() / 25.4;
    const QRectF rect(item.rectMm.x() * dotsPerMm, item.rectMm.y() * dotsPerMm,
                      item.rectMm.width() * dotsPerMm, item.rectMm.height() * dotsPerMm);
    report::TextStyle style;
    style.font = item.font;
    style.family = report::resolveFamily(item.font.family).family;
    style.alignment = item.alignment;
    style.wrap = item.kind == report::ItemKind::Memo;
    return report::fittedPointSize(painter, rect, text, style) == item.font.pointSize;
}

} // namespace

class TestDefaultTemplates : public QObject {
    Q_OBJECT

private slots:
    // Loading a default template and writing it again gives the same bytes: the files are what the
    // engine writes, so an edit in the designer shows as a small diff.
    void filesAreInTheEnginesOwnForm() {
        for (const QString& name : printing::templateFiles()) {
            QFile file(seedTemplateFolder() + QLatin1Char('/') + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = file.readAll();
            const Result<report::ReportTemplate> tpl = report::templateFromJson(bytes);
            QVERIFY2(tpl.ok(), qPrintable(name + QLatin1Char(' ') + tpl.error()));
            QVERIFY2(report::templateToJson(*tpl) == bytes, qPrintable(name));
        }
    }

    // Every item the jobs name is in every invoice template, for every kind of job.
    void invoiceTemplatesHoldEveryItem_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("84.grf") << "84" << true;
        QTest::newRow("84t.grf") << "84" << false;
        QTest::newRow("108.grf") << "108" << true;
        QTest::newRow("108t.grf") << "108" << false;
    }

    void invoiceTemplatesHoldEveryItem() {
        QFETCH(QString, version);
        QFETCH(bool, oneLine);
        for (InvoiceJobKind kind :
             {InvoiceJobKind::FastPrint, InvoiceJobKind::PrintOne, InvoiceJobKind::ListPiao}) {
            for (bool allOn : {true, false}) {
                PrintFlags flags = sample::flags(oneLine, !oneLine);
                if (!allOn)
                    flags = PrintFlags(12, false);
                const Result<PrintJob> job =
                    InvoicePrintJob::build(sample::invoice(8, version), flags, seedTemplateFolder(), kind);
                QVERIFY2(job.ok(), qPrintable(job.error()));
                QVERIFY2(job->missing.isEmpty(), qPrintable(job->missing.join(QLatin1Char(','))));
                QCOMPARE(job->report.reportTemplate().pageSizeMm, QSizeF(240, 140));
            }
        }
    }

    // The cipher lines (21 or 27 characters), the check-code groups and the invoice number fit
    // their boxes at the template's size, on a dot-matrix printer and in a PDF.
    void codesFitTheirBoxes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("cipherLength");
        QTest::newRow("84.grf") << "84.grf" << 21;
        QTest::newRow("84t.grf") << "84t.grf" << 21;
        QTest::newRow("108.grf") << "108.grf" << 27;
        QTest::newRow("108t.grf") << "108t.grf" << 27;
    }

    void codesFitTheirBoxes() {
        QFETCH(QString, file);
        QFETCH(int, cipherLength);
        report::Report r;
        QVERIFY(r.load(seedTemplateFolder() + QLatin1Char('/') + file).ok());
        QImage printer(10, 10, QImage::Format_RGB32);
        printer.setDotsPerMeterX(int(180 / 0.0254));
        printer.setDotsPerMeterY(int(180 / 0.0254));
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("x.pdf")));
        pdf.setResolution(1200);
        // The widest symbols of the cipher alphabet.
        const QString cipher = QString(cipherLength, QLatin1Char('+'));
        for (QPaintDevice* device :
             {static_cast<QPaintDevice*>(&printer), static_cast<QPaintDevice*>(&pdf)}) {
            for (int i = 1; i <= 4; ++i)
                QVERIFY(fitsAtTemplateSize(device, *r.findItem(QStringLiteral("密码区%1").arg(i)), cipher));
            for (int i = 1; i <= 3; ++i)
                QVERIFY(fitsAtTemplateSize(device, *r.findItem(QStringLiteral("校验码%1").arg(i)),
                                           QStringLiteral("88888")));
            const bool twoLines = file.contains(QLatin1Char('t'));
            QVERIFY(fitsAtTemplateSize(device, *r.findItem(QStringLiteral("校验码4")),
                                       twoLines ? QStringLiteral("8888") : QStringLiteral("88888")));
            report::ReportItem number = *r.findItem(QStringLiteral("发票号"));
            for (const QString& face :
                 {QStringLiteral("Quenmar-ShuiPiaoHao"), QStringLiteral("Quenmar-KaMian")}) {
                number.font.family = face;
                QVERIFY2(fitsAtTemplateSize(device, number, QStringLiteral("88888888")), qPrintable(face));
            }
        }
    }

    // What the printed invoice shows, read back from the PDF: the form only with the artwork, the
    // values always, and the QR code holding the invoice number.
    void printedInvoiceReadsBack_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("background");
        QTest::newRow("84 one line, background") << "84" << true << true;
        QTest::newRow("84 two lines, values only") << "84" << false << false;
        QTest::newRow("108 one line, values only") << "108" << true << false;
        QTest::newRow("108 two lines, background") << "108" << false << true;
    }

    void printedInvoiceReadsBack() {
        if (!pdftools::has(QStringLiteral("pdftotext")) || !pdftools::has(QStringLiteral("zbarimg")) ||
            !pdftools::has(QStringLiteral("pdftoppm")))
            QSKIP("poppler-utils or zbar-tools is not installed");
        QFETCH(QString, version);
        QFETCH(bool, oneLine);
        QFETCH(bool, background);
        InvoicePrintData d = sample::invoice(3, version);
        d.printBackground = background;
        Result<PrintJob> job = InvoicePrintJob::build(d, sample::flags(oneLine, !oneLine),
                                                      seedTemplateFolder(), InvoiceJobKind::PrintOne);
        QVERIFY(job.ok());
        QStringList warnings;
        job.value().report.setWarningHandler([&](const QString& w) { warnings.append(w); });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        {
            const Status written = report::writePdf(job->report, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }

        // The artwork is drawn, not written: its frame shows on the left edge of the table.
        const QImage image = report::renderPageImage(job->report, 0, 100);
        int darkest = 255;
        for (int x = 36; x <= 42; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, 315)));
        QCOMPARE(darkest < 200, background);

        const QString text = pdftools::pageText(pdf, 1);
        const QString flat = squeezed(text);
        for (const QString& value : {d.invoiceNumber, d.buyerName, d.sellerName, d.cipher[0], d.cipher[3],
                                     QStringLiteral("2024年05月09日"), QStringLiteral("办公用品3号"),
                                     QStringLiteral("¥1500.00"), QStringLiteral("⊗壹仟伍佰元整"), d.drawer})
            QVERIFY2(flat.contains(squeezed(value)), qPrintable(value + QStringLiteral(" not in:\n") + text));
        QCOMPARE(flat.contains(QStringLiteral("加密版本")), version == QLatin1String("84"));
        if (oneLine)
            QVERIFY2(text.contains(QStringLiteral("01234 56789 01234 56789")), qPrintable(text));
        else
            QVERIFY2(text.count(QStringLiteral("01234 56789")) == 2, qPrintable(text));
        QCOMPARE(pdftools::qrCodes(pdf, 1, 300, dir.path()), QStringList{d.invoiceNumber});
        QCOMPARE(warnings, QStringList());
    }

    // The stock's number faces are seldom installed: the invoice number then prints in the face
    // chosen for each, and nothing is said about it on every job.
    void numberFaceIsChosenQuietly_data() {
        QTest::addColumn<bool>("fontOld");
        QTest::addColumn<QString>("face");
        QTest::newRow("老版") << true << "NimbusMonoPS-";
        QTest::newRow("新版") << false << "NimbusSansNarrow-";
    }

    void numberFaceIsChosenQuietly() {
        if (!pdftools::has(QStringLiteral("pdffonts")))
            QSKIP("poppler-utils is not installed");
        QFETCH(bool, fontOld);
        QFETCH(QString, face);
        if (QFontDatabase::hasFamily(numberFace(fontOld)))
            QSKIP("the stock's number face is installed here");
        InvoicePrintData d = sample::invoice(1);
        d.fontOld = fontOld;
        Result<PrintJob> job =
            InvoicePrintJob::build(d, sample::flags(), seedTemplateFolder(), InvoiceJobKind::PrintOne);
        QVERIFY(job.ok());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        QVERIFY(report::writePdf(job->report, pdf, {}).ok());
        const QStringList fonts = pdftools::fontNames(pdf);
        QVERIFY2(
            std::any_of(fonts.begin(), fonts.end(), [&](const QString& f) { return f.startsWith(face); }),
            qPrintable(fonts.join(QLatin1Char(' '))));
        QCOMPARE(job->report.warnings(), QStringList());
    }
};

QTEST_MAIN(TestDefaultTemplates)
#include "test_defaulttemplates.moc"
