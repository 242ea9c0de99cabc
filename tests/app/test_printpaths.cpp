// The main window and `hemlun print` print a stored invoice through one path: the same template
// folder, the same template file and the same filled items, so the same pages.
#include "../support/pdftools.h"
#include "../workbench/workbenchfixture.h"
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "printing/printactions.h"
#include "printing/printjobs.h"
#include "report/reportoutput.h"
#include "store/printsettingsstore.h"

#include <QAction>
#include <QRegularExpression>

class TestPrintPaths : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    // Every word of every page with its box, as pdftotext reads them back.
    static QString wordsWithPositions(const QString& pdf) {
        const QString boxes =
            pdftools::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QStringList words;
        for (const QString& line : boxes.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("<word")) || line.contains(QLatin1String("<page")))
                words << line.trimmed();
        }
        return words.join(QLatin1Char('\n'));
    }

    // The PDF the main window's action makes of the invoice it shows.
    QString fromWindow(const char* action) {
        MainWindow& w = f->open();
        const QString pdf = f->folder() + QStringLiteral("/window.pdf");
        w.printActions().setPresentPreview([&](report::Report& r, QWidget*) {
            const Status written = report::writePdf(r, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        });
        w.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        return pdf;
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        QVERIFY(datafolder::seed(f->folder()).ok());
    }
    void cleanup() { f.reset(); }

    void samePagesFromWindowAndCommandLine_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("folderChosen");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("command");
        const QStringList invoice = {"print", "invoice", "00000042"};
        QTest::newRow("84") << "84" << true << "PrintOne" << invoice;
        QTest::newRow("108") << "108" << true << "PrintOne" << invoice;
        // An older or imported row without a version is shown, and so printed, as 84.
        QTest::newRow("empty version") << "" << true << "PrintOne" << invoice;
        // No row of 模板路径 chosen: both print from the default folder.
        QTest::newRow("no folder chosen") << "84" << false << "PrintOne" << invoice;
        QTest::newRow("sample") << "108" << true << "ListPiao" << (invoice + QStringList{"--sample"});
        QTest::newRow("sales list") << "84" << false << "PrintList"
                                    << QStringList{"print", "list", "00000042"};
    }
    void samePagesFromWindowAndCommandLine() {
        QFETCH(QString, version);
        QFETCH(bool, folderChosen);
        QFETCH(QString, action);
        QFETCH(QStringList, command);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        InvoiceHeader h =
            WorkbenchFixture::header(QStringLiteral("00000042"), f->addBuyer(QStringLiteral("购货甲")),
                                     f->addSeller(QStringLiteral("销货乙")));
        h.version = version;
        h.totalNet = QStringLiteral("400");
        h.totalTax = QStringLiteral("68");
        h.total = QStringLiteral("468");
        f->addInvoice(h);
        f->addLine(h.number, QStringLiteral("办公椅"), QStringLiteral("200.00"), QStringLiteral("34.00"));
        f->addLine(h.number, QStringLiteral("办公桌"), QStringLiteral("200"), QStringLiteral("34"));
        if (!folderChosen)
            QVERIFY(PrintSettingsStore(f->db()).selectFolder(QStringLiteral("没有这一行")).ok());

        const QString window = wordsWithPositions(fromWindow(qPrintable(action)));
        QVERIFY2(f->dialogs().finish().isEmpty(), qPrintable(f->dialogs().finish()));
        const QString pdf = f->folder() + QStringLiteral("/command.pdf");
        QCOMPARE(printcommand::run(command + QStringList{"--pdf", pdf}, f->folder()), 0);
        const QString line = wordsWithPositions(pdf);

        QVERIFY(window.contains(QStringLiteral("办公桌")));
        QVERIFY(window.contains(QStringLiteral("购货甲")));
        QCOMPARE(line, window);
    }
};

QTEST_MAIN(TestPrintPaths)
#include "test_printpaths.moc"
