/*
 * Tests printer calibration end to end through printcommand::run. One temporary data folder is
 * seeded once with a two-line invoice and several stored calibrations. PDFs are written both plain
 * and calibrated and read back with the poppler tools through pdftools. The checks are that every
 * word moves by offset and scale, that the calibration page inks its crosshairs beside their
 * labels, and that each refusal gives its exit status and message. A fake PrinterAccess records
 * what a --printer job would send, and the preview window is driven through its hooks.
 */
#include "../support/pdftools.h"
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "printing/calibrationpage.h"
#include "printing/printeraccess.h"
#include "report/reportoutput.h"
#include "report/reportpreviewwindow.h"
#include "store/calibrationstore.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/logstore.h"
#include "store/partystore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// The same invoice number is used when seeding, in every print command, and in the log filter.
const QString kNumber = QStringLiteral("00005678");

// A seeded data folder with one invoice of two lines and three calibrated printers.
void fillDataFolder(const QString& home) {
    // Seeding creates the folder and its database; the database is then opened directly so rows
    // can be added.
    QVERIFY(datafolder::seed(home).ok());
    auto db =
        Database::open(ConnectionDescription::sqliteFile(QDir(home).filePath(datafolder::kDatabaseFile)));
    QVERIFY(db.ok());
    const Database& d = **db;
    Party buyer;
    buyer.name = QStringLiteral("南京青禾文具有限公司");
    buyer.taxId = QStringLiteral("91440101TEST0001");
    Party seller;
    seller.name = QStringLiteral("广州人民日用工业品贸易行");
    InvoiceHeader h;
    h.number = kNumber;
    h.date = QStringLiteral("2026-03-09");
    h.areaCode = QStringLiteral("4400123456");
    h.checkCode = QStringLiteral("01234567890123456789");
    h.version = QStringLiteral("84");
    // Buyer and seller are inserted first because the header stores their ids as text.
    h.buyerId = QString::number(PartyStore(d, PartyStore::Kind::Buyer).insert(buyer).value());
    h.sellerId = QString::number(PartyStore(d, PartyStore::Kind::Seller).insert(seller).value());
    h.totalNet = QStringLiteral("1100.00");
    h.totalTax = QStringLiteral("187.00");
    h.total = QStringLiteral("1287");
    InvoiceStore invoices(d);
    // The header goes in with no lines, and each line is added afterwards under the same invoice
    // number.
    QVERIFY(invoices.insert(h, {}).ok());
    for (const auto& [name, amount] : {std::pair{"办公椅", "1000.00"}, std::pair{"订书机", "100.00"}}) {
        InvoiceLine l;
        l.invoiceNumber = kNumber;
        l.goodsName = QString::fromUtf8(name);
        l.unit = QStringLiteral("把");
        l.quantity = QStringLiteral("10");
        l.amount = QString::fromUtf8(amount);
        l.taxRate = QStringLiteral("0.17");
        QVERIFY(invoices.addLine(l).ok());
    }
    CalibrationStore calibrations(d);
    // The fields are printer name, horizontal and vertical offset in millimetres, and horizontal
    // and vertical scale in percent. storedTransforms shows 102 becoming a factor of 1.02.
    QVERIFY(calibrations.save({QStringLiteral("偏移打印机"), 1.5, -2.0, 100, 100}).ok());
    QVERIFY(calibrations.save({QStringLiteral("缩放打印机"), 0, 0, 102, 102}).ok());
    QVERIFY(calibrations.save({QStringLiteral("组合打印机"), -3.2, 4.4, 97.5, 103}).ok());
    // As a restore or a hand edit may leave it: past the limits the window offers.
    QVERIFY(calibrations.save({QStringLiteral("越界打印机"), 0, 0, 100, 250}).ok());
}

// The command's exit status and what it wrote to standard error.
int runCapturing(const QStringList& arguments, const QString& home, const printing::PrinterAccess& printers,
                 QString* said) {
    // Standard error is switched to a temporary file for the duration of the command, so its
    // messages can be read back. The result is -1 if that file cannot be opened.
    QTemporaryFile captured;
    if (!captured.open())
        return -1;
    // stderr is flushed before each switch, so buffered text lands on the side it was written for.
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(captured.handle(), 2);
    const int status = printcommand::run(arguments, home, printers);
    std::fflush(stderr);
    // This restores the original descriptor 2 from the duplicate and then closes the duplicate.
    dup2(saved, 2);
    close(saved);
    captured.seek(0);
    *said = QString::fromUtf8(captured.readAll());
    return status;
}

// Where a point of the page lands after `t`, in millimetres.
QPointF placed(const report::PageTransform& t, const QPointF& mm) {
    // The point is scaled about the page's top-left corner, then offset. For example, (100, 50)
    // under the combined calibration lands at (100 × 0.975 − 3.2, 50 × 1.03 + 4.4) = (94.3, 55.9).
    return {mm.x() * t.scaleX + t.offsetXMm, mm.y() * t.scaleY + t.offsetYMm};
}

// Every word of `moved` is the word of `plain` at the same place in reading order, its box moved by
// `t`. Rounding in the PDF's numbers stays far below a tenth of a millimetre.
void compareMoved(const QVector<pdftools::Word>& plain, const QVector<pdftools::Word>& moved,
                  const report::PageTransform& t) {
    // More than 20 words guards against comparing two empty or unreadable pages.
    QVERIFY(plain.size() > 20);
    QCOMPARE(moved.size(), plain.size());
    constexpr double kToleranceMm = 0.02;
    for (int i = 0; i < plain.size(); ++i) {
        QCOMPARE(moved[i].text, plain[i].text);
        const QPointF topLeft = placed(t, plain[i].boxMm.topLeft());
        const QPointF bottomRight = placed(t, plain[i].boxMm.bottomRight());
        const QString where = QStringLiteral("%1: (%2, %3) expected (%4, %5)")
                                  .arg(plain[i].text)
                                  .arg(moved[i].boxMm.left())
                                  .arg(moved[i].boxMm.top())
                                  .arg(topLeft.x())
                                  .arg(topLeft.y());
        QVERIFY2(qAbs(moved[i].boxMm.left() - topLeft.x()) < kToleranceMm, qPrintable(where));
        QVERIFY2(qAbs(moved[i].boxMm.top() - topLeft.y()) < kToleranceMm, qPrintable(where));
        QVERIFY2(qAbs(moved[i].boxMm.right() - bottomRight.x()) < kToleranceMm, qPrintable(where));
        QVERIFY2(qAbs(moved[i].boxMm.bottom() - bottomRight.y()) < kToleranceMm, qPrintable(where));
    }
}

// This is the transform each calibration should produce. Names missing here, including the empty
// name and any uncalibrated printer, get a default-constructed transform from QHash::value. The
// out-of-range printer is left out because it is refused.
const QHash<QString, report::PageTransform>& storedTransforms() {
    static const QHash<QString, report::PageTransform> all = {
        {QString(), {}},
        {QStringLiteral("偏移打印机"), {1.5, -2.0, 1, 1}},
        {QStringLiteral("缩放打印机"), {0, 0, 1.02, 1.02}},
        {QStringLiteral("组合打印机"), {-3.2, 4.4, 0.975, 1.03}},
    };
    return all;
}

// Records one job the fake print function received.
struct SentPage {
    QString title;
    QSizeF pageMm;
    QString printer;
    report::PageTransform transform;
};

} // namespace

class TestCalibration : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The folder lives for the whole test object, so every slot shares the seeded data and files.
    QString home() const { return m_home.path(); }
    QString file(const QString& name) const { return m_home.filePath(name); }

    QVector<SentPage> m_sent;
    // Only two printers are reported as installed, so the calibrated scaling printer counts as not
    // installed. print stores the job in m_sent and reports success without printing.
    printing::PrinterAccess fakePrinters() {
        printing::PrinterAccess access;
        access.installedPrinters = [] { return QStringList{"偏移打印机", "未校准打印机"}; };
        access.print = [this](const report::Report& r, const QString& printer,
                              const report::PageTransform& t) {
            m_sent.append({r.reportTemplate().title, r.reportTemplate().pageSizeMm, printer, t});
            return Status::success();
        };
        return access;
    }

private slots:
    void initTestCase() {
        // QSKIP in initTestCase skips every slot of the class.
        if (!pdftools::has(QStringLiteral("pdftotext")) || !pdftools::has(QStringLiteral("pdftoppm")))
            QSKIP("poppler-utils is not installed");
        fillDataFolder(home());
    }

    // A PDF written for a calibrated printer has every word where that printer's calibration puts
    // it: moved by the offsets, stretched about the page's top-left corner.
    void calibratedPdfMovesEveryWord_data() {
        QTest::addColumn<QStringList>("job");
        QTest::addColumn<QString>("printer");
        // Each of the three calibrated printers is tried with the invoice job and with the list
        // job.
        for (const char* printer : {"偏移打印机", "缩放打印机", "组合打印机"}) {
            QTest::addRow("invoice %s", printer)
                << QStringList{"invoice", kNumber} << QString::fromUtf8(printer);
            QTest::addRow("list %s", printer) << QStringList{"list", kNumber} << QString::fromUtf8(printer);
        }
        // Stretched, so that rulers near the edges stay on the page.
        QTest::addRow("calibration page") << QStringList{"calibration"} << QStringLiteral("缩放打印机");
    }
    void calibratedPdfMovesEveryWord() {
        QFETCH(QStringList, job);
        QFETCH(QString, printer);
        const QString plain = file(QStringLiteral("plain.pdf"));
        const QString moved = file(QStringLiteral("moved.pdf"));
        // The calibration page prints its printer's name and values, so the plain copy is made
        // with the same values. Only word positions can then differ from the calibrated copy.
        if (job.first() == QLatin1String("calibration")) {
            // The page names the printer and its values: the same page, as designed.
            const report::Report page = printing::calibrationPage(printer, storedTransforms().value(printer));
            QVERIFY(report::writePdf(page, plain, {}).ok());
        } else {
            // The other jobs make their plain copy through the same command with no calibration.
            QCOMPARE(printcommand::run(QStringList{"print"} + job + QStringList{"--pdf", plain}, home()), 0);
        }
        QCOMPARE(printcommand::run(QStringList{"print"} + job +
                                       QStringList{"--calibrated-for", printer, "--pdf", moved},
                                   home()),
                 0);
        const QVector<pdftools::Word> plainWords = pdftools::words(plain, 1);
        compareMoved(plainWords, pdftools::words(moved, 1), storedTransforms().value(printer));
    }

    // The calibration page: 240 × 140 mm, the crosshairs where their labels say (the labels beside
    // them), and the printer's name and values, all moved by the calibration printed with.
    void calibrationPage_data() {
        QTest::addColumn<QString>("printer"); // "" for a plain PDF
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("values");
        QTest::newRow("plain") << QString() << QStringLiteral("打印机：未指定（PDF 输出）")
                               << QStringLiteral("左右偏移：0.0 毫米 上下偏移：0.0 毫米 横向缩放：100.0% "
                                                 "纵向缩放：100.0%");
        QTest::newRow("offsets") << QStringLiteral("偏移打印机") << QStringLiteral("打印机：偏移打印机")
                                 << QStringLiteral("左右偏移：+1.5 毫米 上下偏移：-2.0 毫米 横向缩放：100.0% "
                                                   "纵向缩放：100.0%");
        QTest::newRow("both") << QStringLiteral("组合打印机") << QStringLiteral("打印机：组合打印机")
                              << QStringLiteral("左右偏移：-3.2 毫米 上下偏移：+4.4 毫米 横向缩放：97.5% "
                                                "纵向缩放：103.0%");
    }
    void calibrationPage() {
        QFETCH(QString, printer);
        QFETCH(QString, named);
        QFETCH(QString, values);
        const QString out = file(QStringLiteral("calibration.pdf"));
        QStringList args{"print", "calibration", "--pdf", out};
        if (!printer.isEmpty())
            args << "--calibrated-for" << printer;
        // An empty printer gives a plain PDF.
        QCOMPARE(printcommand::run(args, home()), 0);
        // 240 × 140 mm, in whole points as the PDF writer gives page sizes.
        QVERIFY2(pdftools::info(out).contains(QStringLiteral("Page size:       680 x 397 pts")),
                 qPrintable(pdftools::info(out)));
        const QString text = pdftools::pageText(out, 1).simplified();
        QVERIFY2(text.contains(named), qPrintable(text));
        QVERIFY2(text.contains(values), qPrintable(text));

        const report::PageTransform t = storedTransforms().value(printer);
        const QVector<pdftools::Word> words = pdftools::words(out, 1);
        // Rendered at ten dots per millimetre to find the lines themselves.
        pdftools::run(QStringLiteral("pdftoppm"),
                      {"-r", "254", "-singlefile", "-png", "-gray", out, file(QStringLiteral("page"))});
        const QImage page(file(QStringLiteral("page.png")));
        // 240 mm at 10 dots per millimetre is 2400 pixels; 2399 allows for rounding.
        QVERIFY(page.width() >= 2399 && page.height() >= 1400);
        // This looks at the darkest gray level in the 3 × 3 pixels around a millimetre point, and
        // counts anything below 128 as ink.
        auto inkNear = [&](const QPointF& mm) {
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    darkest = qMin(darkest, qGray(page.pixel(int(mm.x() * 10) + dx, int(mm.y() * 10) + dy)));
            return darkest < 128;
        };
        for (const QPointF& c : printing::calibrationCrosshairs()) {
            const QString label = printing::crosshairLabel(c);
            const QPointF centre = placed(t, c);
            // The arms must be inked 3 mm right and 3 mm above the centre, but not at the diagonal
            // point (3, 3). A filled square would fail that last check.
            QVERIFY2(inkNear(placed(t, c + QPointF(3, 0))), qPrintable(label + " horizontal arm"));
            QVERIFY2(inkNear(placed(t, c + QPointF(0, -3))), qPrintable(label + " vertical arm"));
            QVERIFY2(!inkNear(placed(t, c + QPointF(3, 3))), qPrintable(label + " beside the arms"));

            auto found =
                std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == label; });
            QVERIFY2(found != words.end(), qPrintable(label));
            const QRectF box = found->boxMm;
            // The label's vertical centre must be within 0.6 mm of the moved crosshair centre.
            QVERIFY2(qAbs(box.center().y() - centre.y()) < 0.6, qPrintable(label));
            // Beside the right arm, or the left one near the page's right edge.
            const bool onTheLeft = c.x() > 200;
            const double edge = onTheLeft ? box.right() : box.left();
            const double expected = placed(t, c + QPointF(onTheLeft ? -7.5 : 7.5, 0)).x();
            QVERIFY2(qAbs(edge - expected) < 0.3,
                     qPrintable(QStringLiteral("%1 at %2, expected %3").arg(label).arg(edge).arg(expected)));
        }
    }

    // The rows show status 2 for an unusable printer or calibration and status 1 for malformed
    // arguments.
    void commandLineRefusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // part of what standard error says
        // Inside this test's own folder, so a run beside another one never sees its file.
        const QString pdf = file(QStringLiteral("never.pdf"));
        QTest::newRow("printer not installed")
            << QStringList{"print", "invoice", kNumber, "--printer", "缩放打印机"} << 2
            << QStringLiteral("打印机“缩放打印机”未安装。已安装的打印机：偏移打印机、未校准打印机");
        QTest::newRow("no stored calibration")
            << QStringList{"print", "list", kNumber, "--pdf", pdf, "--calibrated-for", "未校准打印机"} << 2
            << QStringLiteral("打印机“未校准打印机”没有保存的校准值");
        // A stored name is not matched by a prefix of it.
        QTest::newRow("calibration page, no stored calibration")
            << QStringList{"print", "calibration", "--calibrated-for", "偏移", "--pdf", pdf} << 2
            << QStringLiteral("打印机“偏移”没有保存的校准值");
        QTest::newRow("stored calibration past the limits")
            << QStringList{"print", "invoice", kNumber, "--pdf", pdf, "--calibrated-for", "越界打印机"} << 2
            << QStringLiteral("打印机“越界打印机”保存的校准值有误：纵向缩放 250% 超出范围，只能在 90% 到 "
                              "110% 之间。\n请在“打印选项”的“打印机校准”中重新校准并保存后再打印。");
        QTest::newRow("calibrated without pdf")
            << QStringList{"print",      "invoice",          kNumber,     "--printer",
                           "偏移打印机", "--calibrated-for", "偏移打印机"}
            << 1 << QStringLiteral("--calibrated-for 只能与 --pdf 一起使用。");
        QTest::newRow("printer and pdf")
            << QStringList{"print", "calibration", "--printer", "偏移打印机", "--pdf", pdf} << 1
            << QStringLiteral("--pdf 与 --printer 只能选一个。");
        QTest::newRow("neither") << QStringList{"print", "calibration"} << 1
                                 << QStringLiteral("缺少 --pdf FILE 或 --printer NAME。");
        QTest::newRow("printer twice")
            << QStringList{"print", "calibration", "--printer", "偏移打印机", "--printer", "未校准打印机"}
            << 1 << QStringLiteral("参数 --printer 只能给出一次。");
        QTest::newRow("printer without name") << QStringList{"print", "calibration", "--printer"} << 1
                                              << QStringLiteral("参数 --printer 后缺少打印机名称。");
        QTest::newRow("calibration takes no number")
            << QStringList{"print", "calibration", kNumber, "--pdf", pdf} << 1
            << QStringLiteral("未知的参数：") + kNumber;
        QTest::newRow("invoice without number")
            << QStringList{"print", "invoice", "--pdf", pdf} << 1 << QStringLiteral("缺少发票号。");
    }
    void commandLineRefusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // This is cleared so that only this row's sends count; a refusal must send nothing and
        // write no PDF.
        m_sent.clear();
        QString said;
        QCOMPARE(runCapturing(arguments, home(), fakePrinters(), &said), status);
        QVERIFY2(said.contains(message), qPrintable(said));
        QVERIFY(m_sent.isEmpty());
        QVERIFY(!QFile::exists(file(QStringLiteral("never.pdf"))));
    }

    // No printer is installed on this machine: the message says so.
    void noPrinterInstalled() {
        // A copy of the fake access, with no installed printers.
        printing::PrinterAccess none = fakePrinters();
        none.installedPrinters = [] { return QStringList(); };
        QString said;
        QCOMPARE(runCapturing({"print", "calibration", "--printer", "LQ-630K"}, home(), none, &said), 2);
        QVERIFY2(said.contains(QStringLiteral("打印机“LQ-630K”未安装：本机没有安装任何打印机。")),
                 qPrintable(said));
    }

    // The 打印 rows of the invoice in the log, the last one's 内容 first.
    QStringList printsLogged() const {
        auto db = Database::open(ConnectionDescription::sqliteFile(QDir(home()).filePath(QStringLiteral("DataBase.mdb"))));
        LogStore::Filter printed;
        printed.action = QStringLiteral("打印");
        printed.object = kNumber;
        // The first 100 rows of a filter that matches only 打印 actions on this invoice.
        const QVector<SeekRow<LogEntry>> page = LogStore(**db).page(printed, std::nullopt, ListSeek::start(), 100).value();
        QStringList rows;
        for (const SeekRow<LogEntry>& row : page)
            rows << row.record.content;
        return rows;
    }

    // --printer sends the page to that printer with its stored calibration; a printer without one
    // gets the page as designed. An invoice sent to a printer is a 打印 row of the log naming it.
    void printerGetsItsCalibration_data() {
        QTest::addColumn<QStringList>("job");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<bool>("logged");
        QTest::newRow("invoice, calibrated") << QStringList{"invoice", kNumber} << QStringLiteral("偏移打印机")
                                             << QString() << QSizeF(240, 140) << true;
        QTest::newRow("list, not calibrated")
            << QStringList{"list", kNumber} << QStringLiteral("未校准打印机") << QString() << QSizeF() << false;
        QTest::newRow("calibration page") << QStringList{"calibration"} << QStringLiteral("偏移打印机")
                                          << QStringLiteral("打印机校准页") << QSizeF(240, 140) << false;
    }
    void printerGetsItsCalibration() {
        QFETCH(QStringList, job);
        QFETCH(QString, printer);
        QFETCH(QString, title);
        QFETCH(QSizeF, pageMm);
        QFETCH(bool, logged);
        // Counting before and after keeps the check independent of rows that earlier slots logged.
        const QStringList before = printsLogged();
        m_sent.clear();
        QCOMPARE(printcommand::run(QStringList{"print"} + job + QStringList{"--printer", printer}, home(),
                                   fakePrinters()),
                 0);
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(m_sent[0].printer, printer);
        // An empty title or an invalid size in the row skips that comparison.
        if (!title.isEmpty())
            QCOMPARE(m_sent[0].title, title);
        if (pageMm.isValid())
            QCOMPARE(m_sent[0].pageMm, pageMm);
        const report::PageTransform expected = storedTransforms().value(printer);
        const report::PageTransform& sent = m_sent[0].transform;
        // Comparing all four numbers as lists shows every value when one differs.
        QCOMPARE(QList<double>({sent.offsetXMm, sent.offsetYMm, sent.scaleX, sent.scaleY}),
                 QList<double>({expected.offsetXMm, expected.offsetYMm, expected.scaleX, expected.scaleY}));
        const QStringList after = printsLogged();
        // Of these rows, only the invoice sent to a printer adds a log row.
        QCOMPARE(after.size(), before.size() + (logged ? 1 : 0));
        if (logged)
            QCOMPARE(after.first(), QStringLiteral("打印机：") + printer);
    }

    // The preview's print button applies the calibration its owner gives for the chosen printer; a
    // calibration that cannot be read stops the print with the reason.
    void previewPrintAppliesCalibration() {
        // The page is built with a default transform; the calibration is applied only when
        // printing.
        const report::Report page = printing::calibrationPage(QStringLiteral("偏移打印机"), {});
        const QString plain = file(QStringLiteral("preview-plain.pdf"));
        QVERIFY(report::writePdf(page, plain, {}).ok());
        const QString printed = file(QStringLiteral("preview-printed.pdf"));
        const report::PageTransform t{1.5, -2.0, 1, 1};
        report::PreviewHooks hooks;
        // The printer is sent to a file and accepted, so the print becomes a PDF that can be read
        // back.
        hooks.choosePrinter = [&](QPrinter& printer) {
            printer.setOutputFileName(printed);
            return true;
        };
        hooks.calibrationFor = [&](const QPrinter&) { return Result<report::PageTransform>(t); };
        report::ReportPreviewWindow window(page, hooks);
        QVERIFY(window.print());
        compareMoved(pdftools::words(plain, 1), pdftools::words(printed, 1), t);

        // Removing the first output lets the failing run prove it writes no file.
        QFile::remove(printed);
        QStringList failures;
        // A failed read of the calibration makes print return false and passes the reason to
        // showError exactly once, word for word.
        hooks.calibrationFor = [](const QPrinter&) {
            return Result<report::PageTransform>(
                Status::failure(QStringLiteral("数据库错误：磁盘 I/O 错误")));
        };
        hooks.showError = [&](const QString& message) { failures << message; };
        report::ReportPreviewWindow failing(page, hooks);
        QVERIFY(!failing.print());
        QCOMPARE(failures, QStringList{QStringLiteral("数据库错误：磁盘 I/O 错误")});
        QVERIFY(!QFile::exists(printed));
    }
};

// This is a full application main because the preview window is a widget.
QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
