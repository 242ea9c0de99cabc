// The window 统计分析: the table it shows for each choice, its export, chart picture and print, and
// its entry in the main window's menu.
#include "../browser/readback.h"
#include "../support/pdftools.h"
#include "../support/windowtest.h"
#include "../workbench/workbenchfixture.h"
#include "stats/statscharts.h"
#include "stats/statswindow.h"
#include "statsfixture.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedBarSeries>
#include <QSqlQuery>
#include <QTableView>
#include <QValueAxis>

using windowtest::control;

namespace {

// Every row of the window's table, cells joined by tabs.
QStringList shownRows(const StatsWindow& w) {
    // Reads each cell's display text, so what gets compared is the formatted form ("50.00", "6%"),
    // not the stored values. An empty cell shows up as two tabs next to each other.
    const QAbstractItemModel* model = control<QTableView>(&w, QStringLiteral("table"))->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

// Finds the item by its exact visible text; a missing text fails with that text as the message.
// Setting the index is what makes the window sum again, which is why callers follow with settled.
void choose(const StatsWindow& w, const QString& combo, const QString& text) {
    auto* box = control<QComboBox>(&w, combo);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

} // namespace

// All slots share one database, filled once. A test that changes it must put it back, as
// tableFollowsTheChoices does with 票种. After each test, cleanup checks the scripted dialogs.
class TestStatsWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Opened in initTestCase on a file in m_home and filled by statsfixture::fill; the expected
    // rows in every test depend on that data.
    std::shared_ptr<Database> m_db;
    // Save dialogs take their answers from answerSaveFile; shown() and lastText() let tests read
    // what was offered or said.
    ScriptedDialogs m_dialogs;

    // Pins today to 2026-03-10 so the presets give fixed ranges: this year is 2026-01-01 to
    // 2026-12-31, and 上月 is February 2026.
    StatsWindowSetup setup() const {
        StatsWindowSetup s;
        s.today = QDate(2026, 3, 10);
        s.saveFolder = m_home.path();
        return s;
    }

    // Waits until the worker's table is on screen.
    static bool settled(const StatsWindow& w) {
        // Waits up to 10 s for the worker to be idle with a non-empty table. qWait(0) then lets
        // events already queued run, and idle is checked again, so a run started by a queued
        // choice is not mistaken for the result. settled cannot confirm an empty table;
        // cancelLeavesNoTable uses qWait for that.
        return QTest::qWaitFor([&] { return !w.isBusy() && !w.table().rows.isEmpty(); }, 10000) &&
               (QTest::qWait(0), !w.isBusy());
    }

private slots:
    // The file is SQLite even though it is named DataBase.mdb.
    void initTestCase() {
        auto db = Database::open(
            ConnectionDescription::sqliteFile(m_home.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        m_db = db.value();
        statsfixture::fill(*m_db);
    }
    // finish() must return an empty string after every test; otherwise QCOMPARE shows its text.
    void cleanup() { QCOMPARE(m_dialogs.finish(), QString()); }

    // It opens on this year by month and rate; each choice sums again.
    void tableFollowsTheChoices() {
        // Each test builds its own window on the shared database with the pinned date.
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        QCOMPARE(control<QDateEdit>(&w, QStringLiteral("fromDate"))->date(), QDate(2026, 1, 1));
        QCOMPARE(control<QDateEdit>(&w, QStringLiteral("toDate"))->date(), QDate(2026, 12, 31));
        // Net amounts 50.00 + 101.01 + 200.29 + 10.00 = 361.30, and tax 3.00 + 13.14 + 26.04 +
        // 0.90 = 43.08. The rows' 张数 add to 4 while 合计 shows 3, so the total count is not the
        // column sum.
        QCOMPARE(
            shownRows(w),
            (QStringList{"2026-01\t6%\t1\t50.00\t3.00\t53.00", "2026-01\t13%\t1\t101.01\t13.14\t114.15",
                         "2026-02\t13%\t1\t200.29\t26.04\t226.33", "2026-03\t9%\t1\t10.00\t0.90\t10.90",
                         "合计\t\t3\t361.30\t43.08\t404.38"}));

        // From 2026-03-10, 上月 leaves only the February row.
        choose(w, QStringLiteral("period"), QStringLiteral("上月"));
        QVERIFY(settled(w));
        QCOMPARE(shownRows(w), (QStringList{"2026-02\t13%\t1\t200.29\t26.04\t226.33",
                                            "合计\t\t1\t200.29\t26.04\t226.33"}));

        // Two choices in a row; settled waits for the last one's result.
        choose(w, QStringLiteral("period"), QStringLiteral("不限"));
        choose(w, QStringLiteral("grouping"), QStringLiteral("按购货单位"));
        QVERIFY(settled(w));
        // No range applies, and none seems to: the last preset's dates are gone.
        for (const QString& name : {QStringLiteral("fromDate"), QStringLiteral("toDate")})
            QCOMPARE(control<QDateEdit>(&w, name)->text().trimmed(), QString());
        // The share column appears in this grouping: 226.33 / 410.03 = 55.20 % and 183.70 / 410.03
        // = 44.80 %. Without a range the total is 410.03, above this year's 404.38.
        QCOMPARE(shownRows(w), (QStringList{"西山工厂\t\t1\t200.29\t26.04\t226.33\t55.20%",
                                            "东方商贸\t\t3\t166.01\t17.69\t183.70\t44.80%",
                                            "合计\t\t4\t366.30\t43.73\t410.03\t100.00%"}));

        // Only 乙's single invoice of 10.90 remains.
        choose(w, QStringLiteral("seller"), QStringLiteral("乙销售公司"));
        QVERIFY(settled(w));
        QCOMPARE(shownRows(w), (QStringList{"东方商贸\t\t1\t10.00\t0.90\t10.90\t100.00%",
                                            "合计\t\t1\t10.00\t0.90\t10.90\t100.00%"}));

        // One 票种: the other seller's 普通发票 alone.
        choose(w, QStringLiteral("seller"), QStringLiteral("全部销货单位"));
        QVERIFY(QSqlQuery(m_db->connection()).exec(QStringLiteral("UPDATE 主信息 SET 票种 = '普通发票' WHERE 发票号 = '00000002'")));
        choose(w, QStringLiteral("kind"), QStringLiteral("普通发票"));
        QVERIFY(settled(w));
        QCOMPARE(shownRows(w), (QStringList{"西山工厂\t\t1\t200.29\t26.04\t226.33\t100.00%",
                                            "合计\t\t1\t200.29\t26.04\t226.33\t100.00%"}));
        QVERIFY(QSqlQuery(m_db->connection()).exec(QStringLiteral("UPDATE 主信息 SET 票种 = '' WHERE 发票号 = '00000002'")));
        // Ends on 乙 alone, which leaves a short table for the width check below.
        choose(w, QStringLiteral("kind"), QStringLiteral("全部票种"));
        choose(w, QStringLiteral("seller"), QStringLiteral("乙销售公司"));
        QVERIFY(settled(w));

        // Each column as wide as its texts, the last one too: the narrow table leaves room on the right.
        const QTableView* view = control<QTableView>(&w, QStringLiteral("table"));
        // Each column must be at least its header's size hint, and all of them together must stay
        // more than 100 px short of the viewport, so no column has been stretched to fill it.
        int widths = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            QVERIFY(view->columnWidth(c) >= view->horizontalHeader()->sectionSizeHint(c));
            widths += view->columnWidth(c);
        }
        QVERIFY2(widths < view->viewport()->width() - 100,
                 qPrintable(QStringLiteral("%1 of %2").arg(widths).arg(view->viewport()->width())));

        // 自定义 after 不限 starts from the current year.
        choose(w, QStringLiteral("period"), QStringLiteral("自定义"));
        // The dates are read as text, since after 不限 the edits showed blank.
        QVERIFY(settled(w));
        QCOMPARE(control<QDateEdit>(&w, QStringLiteral("fromDate"))->text(), QStringLiteral("2026-01-01"));
        QCOMPARE(control<QDateEdit>(&w, QStringLiteral("toDate"))->text(), QStringLiteral("2026-12-31"));
    }

    // Every rate's columns and the 价税合计 line in colours of their own, on an axis that holds
    // the stacked columns, a month of credit notes below 0 included.
    void periodChartShowsEverySeries() {
        // A hand-made table, with no database; amounts are in cents and the chart shows yuan, so
        // -101700 becomes -1017.
        StatsTable t;
        t.grouping = StatsGrouping::Month;
        t.columns = {{"月份"}, {"税率"}, {"张数"}, {"不含税金额"}, {"税额"}, {"价税合计"}};
        // Each row has one invoice and no tax, so only the net and total columns vary.
        const auto row = [](const char* month, const char* rate, qint64 net, qint64 total) {
            return QVector<QVariant>{QString::fromUtf8(month), QString::fromUtf8(rate), 1, net, 0, total};
        };
        // Three rates in January and 13 % again in February: three bar sets plus the total line
        // make four series colours.
        t.rows = {row("2026-01", "0.06", 40000, 42400), row("2026-01", "0.09", 50000, 54500),
                  row("2026-01", "0.13", 60000, 67800), row("2026-02", "0.13", -90000, -101700),
                  row("合计", "", 60000, 63000)};
        // chartOf hands back a new chart, which the unique_ptr deletes at the end.
        std::unique_ptr<QChart> chart(statscharts::chartOf(t));
        QList<QColor> colours;
        QValueAxis* amounts = nullptr;
        // Collects the colour of each bar set and line, and keeps the last value axis met on any
        // series.
        for (QAbstractSeries* series : chart->series()) {
            if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets())
                    colours << set->color();
            } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                colours << line->color();
            }
            for (QAbstractAxis* axis : series->attachedAxes()) {
                if (auto* values = qobject_cast<QValueAxis*>(axis))
                    amounts = values;
            }
        }
        // Four colours, each occurring once, means no two series share a colour.
        QCOMPARE(colours.size(), 4);
        for (int i = 0; i < colours.size(); ++i)
            QCOMPARE(colours.count(colours.at(i)), 1);
        QVERIFY(amounts);
        // The axis must reach down to the credit month's -1017 and up to January's stack of 400 +
        // 500 + 600 = 1500 yuan.
        QVERIFY2(amounts->min() <= -1017 && amounts->max() >= 1500,
                 qPrintable(QStringLiteral("%1 … %2").arg(amounts->min()).arg(amounts->max())));
    }

    // Amounts of 万 or 亿 yuan are drawn in that unit, named in the axis title.
    void largeAmountsInTenThousandsOrHundredMillions_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("drawn");
        // 500000 cents is 5000 yuan and stays in yuan; 12000000 cents is 120000 yuan, drawn as 12
        // 万; 15000000000 cents is 150000000 yuan, drawn as 1.5 亿.
        QTest::newRow("yuan") << qint64(500000) << QStringLiteral("金额（元）") << 5000.0;
        QTest::newRow("万") << qint64(12000000) << QStringLiteral("金额（万元）") << 12.0;
        QTest::newRow("亿") << qint64(15000000000) << QStringLiteral("金额（亿元）") << 1.5;
    }
    void largeAmountsInTenThousandsOrHundredMillions() {
        QFETCH(qint64, cents);
        QFETCH(QString, title);
        QFETCH(double, drawn);
        StatsTable t;
        t.grouping = StatsGrouping::Month;
        t.columns = {{"月份"}, {"税率"}, {"张数"}, {"不含税金额"}, {"税额"}, {"价税合计"}};
        // A month row and its 合计, both with the same amount in net and total.
        t.rows = {{QStringLiteral("2026-01"), QStringLiteral("13%"), 1, cents, 0, cents},
                  {QStringLiteral("合计"), QString(), 1, cents, 0, cents}};
        std::unique_ptr<QChart> chart(statscharts::chartOf(t));
        // The first vertical axis is the amount axis; the cast yields null if it is not a value
        // axis.
        QValueAxis* amounts = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).constFirst());
        QVERIFY(amounts);
        QCOMPARE(amounts->titleText(), title);
        // The top of the axis must hold the value drawn without going to double it or more.
        QVERIFY(amounts->max() >= drawn && amounts->max() < drawn * 2);
        // The total line is the last series, and its first point is January's 价税合计 in the chosen
        // unit.
        auto* line = qobject_cast<QLineSeries*>(chart->series().constLast());
        QVERIFY(line);
        QCOMPARE(line->at(0).y(), drawn);
    }

    // The print preview's 导出PDF writes the pages into the file chosen, offered as 统计分析.pdf.
    void previewExportsAPdf() {
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        const QString pdf = m_home.filePath(QStringLiteral("导出"));
        m_dialogs.answerSaveFile(pdf);
        // The first lambda opens the modal preview; the second runs while it is open and triggers
        // the action found by its object name.
        QVERIFY(windowtest::withModal<QPrintPreviewDialog>(
            [&] { windowtest::click(&w, QStringLiteral("print")); },
            [](QPrintPreviewDialog* preview) {
                preview->findChild<QAction*>(QStringLiteral("exportPdf"))->trigger();
            }));
        // The name the save dialog offered, taken from the last dialog the scripted dialogs
        // recorded.
        QCOMPARE(QFileInfo(m_dialogs.shown().last().offered).fileName(), QStringLiteral("统计分析.pdf"));
        QVERIFY(QFileInfo(pdf + QStringLiteral(".pdf")).size() > 0);
    }

    // Never shown: settled only watches the worker's state.
    void customRangeBackwardsIsRefused() {
        StatsWindow w(*m_db, setup());
        QVERIFY(settled(w));
        choose(w, QStringLiteral("period"), QStringLiteral("自定义"));
        QVERIFY(settled(w));
        control<QDateEdit>(&w, QStringLiteral("fromDate"))->setDate(QDate(2026, 3, 1));
        control<QDateEdit>(&w, QStringLiteral("toDate"))->setDate(QDate(2026, 2, 1));
        windowtest::click(&w, QStringLiteral("query"));
        QCOMPARE(m_dialogs.lastText(), QStringLiteral("开始日期晚于结束日期，请重新选择。"));
        QVERIFY(!w.isBusy());
    }

    // Past a year of months the month names stand upright and whole, where lying they would be
    // cut to "2026-…" at the window's size.
    void manyMonthsKeepTheirNames() {
        StatsTable t;
        t.grouping = StatsGrouping::Month;
        t.columns = {{"月份"}, {"税率"}, {"张数"}, {"不含税金额"}, {"税额"}, {"价税合计"}};
        // Thirteen months, 2025-01 to 2026-01, one more than a year.
        for (int m = 0; m < 13; ++m)
            t.rows << QVector<QVariant>{QDate(2025, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM")),
                                        QStringLiteral("0.13"),
                                        1,
                                        100,
                                        13,
                                        113};
        t.rows << QVector<QVariant>{QStringLiteral("合计"), QString(), 13, 1300, 169, 1469};
        std::unique_ptr<QChart> chart(statscharts::chartOf(t));
        QAbstractAxis* months = chart->axes(Qt::Horizontal).constFirst();
        // -90 turns the labels upright, and with truncation off they are drawn whole.
        QCOMPARE(months->labelsAngle(), -90);
        QVERIFY(!months->truncateLabels());
    }

    // 取消 while the figures are summed: the work stops, and neither the table of the choices
    // before nor the result on its way shows.
    void cancelLeavesNoTable() {
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        choose(w, QStringLiteral("grouping"), QStringLiteral("按购货单位"));
        // Choosing starts the work at once, so it is still running when cancel is clicked.
        QVERIFY(w.isBusy());
        QVERIFY(control<QPushButton>(&w, QStringLiteral("cancel"))->isVisible());
        windowtest::click(&w, QStringLiteral("cancel"));
        QVERIFY(!w.isBusy());
        // Gives a result already on its way time to arrive; the table must still be empty
        // afterwards.
        QTest::qWait(300);
        QCOMPARE(shownRows(w), QStringList());
        QCOMPARE(control<QLabel>(&w, QStringLiteral("status"))->text(), QStringLiteral("统计已取消。"));
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("cancel"))->isVisible());
        // With no table, nothing can be exported, saved or printed.
        for (const QString& name :
             {QStringLiteral("export"), QStringLiteral("saveChart"), QStringLiteral("print")})
            QVERIFY(!control<QPushButton>(&w, name)->isEnabled());
    }

    // The workbook holds what the window shows, amounts as number cells.
    void exportsTheTable() {
        StatsWindow w(*m_db, setup());
        QVERIFY(settled(w));
        choose(w, QStringLiteral("grouping"), QStringLiteral("按季度和税率"));
        QVERIFY(settled(w));
        const QString path = m_home.filePath(QStringLiteral("季度"));
        // The path has no suffix; the message confirms ".xlsx" was added.
        m_dialogs.answerSaveFile(path);
        windowtest::click(&w, QStringLiteral("export"));
        QCOMPARE(m_dialogs.lastText(), QStringLiteral("统计表已导出到“%1.xlsx”。").arg(path));
        // The N: cells are number cells, so amounts read back unpadded (50, not the window's
        // 50.00). 13 % in the quarter is 101.01 + 200.29 = 301.3.
        QCOMPARE(readback::rows(path + QStringLiteral(".xlsx"), QStringLiteral("统计分析")),
                 (QStringList{"S:季度|S:税率|S:张数|S:不含税金额|S:税额|S:价税合计",
                              "S:2026年第1季度|S:6%|N:1|N:50|N:3|N:53",
                              "S:2026年第1季度|S:9%|N:1|N:10|N:0.9|N:10.9",
                              "S:2026年第1季度|S:13%|N:2|N:301.3|N:39.18|N:340.48",
                              "S:合计|E:|N:3|N:361.3|N:43.08|N:404.38"}));
    }

    void chartPictureAndPrint() {
        // The screen face of the program, whose glyphs a PDF's text would read back as radicals.
        const QFont screen = QApplication::font();
        // The guard restores the font on every exit, the QSKIP below included.
        auto restoreFont = qScopeGuard([&] { QApplication::setFont(screen); });
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        const QString png = m_home.filePath(QStringLiteral("图表"));
        m_dialogs.answerSaveFile(png);
        windowtest::click(&w, QStringLiteral("saveChart"));
        // ".png" is added to the chosen path.
        const QImage picture(png + QStringLiteral(".png"));
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 100 && picture.height() > 100);

        choose(w, QStringLiteral("seller"), QStringLiteral("甲销售公司"));
        QVERIFY(settled(w));
        const QString pdf = m_home.filePath(QStringLiteral("统计.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.printTo(&printer);
        // The skip comes after the picture checks, so they run even without pdftotext.
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString text = pdftools::pageText(pdf, 1).simplified();
        // The heading line carries the grouping, range and seller. 甲 alone is the year less 乙's
        // invoice: 361.30 − 10.00 = 351.30, 43.08 − 0.90 = 42.18 and 404.38 − 10.90 = 393.48. The
        // empty 税率 cell disappears in the simplified text.
        for (const QString& expected :
             {QStringLiteral("统计分析 按月份和税率 开票日期 2026-01-01 至 2026-12-31 销货单位：甲销售公司"),
              QStringLiteral("月份 税率 张数 不含税金额 税额 价税合计"),
              QStringLiteral("2026-01 13% 1 101.01 13.14 114.15"),
              QStringLiteral("合计 2 351.30 42.18 393.48")})
            QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // A table longer than a page carries its heading row on every page it runs onto.
    void aLongTablePrintsItsHeadingOnEveryPage() {
        // Skips before building anything, since only the PDF text is checked.
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        // A database of its own, so the 90 invoices never reach m_db.
        QTemporaryDir home;
        auto db = Database::open(
            ConnectionDescription::sqliteFile(QDir(home.path()).filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        const qint64 seller =
            statsfixture::addParty(**db, PartyStore::Kind::Seller, QStringLiteral("甲销售公司"));
        const qint64 buyer =
            statsfixture::addParty(**db, PartyStore::Kind::Buyer, QStringLiteral("东方商贸"));
        // An invoice a month for 90 months: a row each.
        for (int n = 0; n < 90; ++n)
            statsfixture::addInvoice(**db, QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0')),
                                     QDate(2019, 1, 15).addMonths(n).toString(Qt::ISODate), seller, buyer,
                                     {{"商品A", "型号1", "100", "0.13", "13", "113"}});
        StatsWindow w(**db, setup());
        choose(w, QStringLiteral("period"), QStringLiteral("不限"));
        QVERIFY(settled(w));
        // 90 month rows plus 合计.
        QCOMPARE(w.table().rows.size(), 91);
        const QString pdf = QDir(home.path()).filePath(QStringLiteral("统计.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.printTo(&printer);
        const QString heading = QStringLiteral("月份 税率 张数 不含税金额 税额 价税合计");
        const QString first = pdftools::pageText(pdf, 1).simplified();
        const QString second = pdftools::pageText(pdf, 2).simplified();
        QVERIFY2(first.contains(heading), qPrintable(first));
        // The next page starts with the heading, then the rows go on.
        QVERIFY2(second.startsWith(heading + QStringLiteral(" 20")), qPrintable(second));
    }

    void openedFromTheMenu() {
        // The fixture's own scripted dialogs stand in for this test's while it lives.
        auto restore = qScopeGuard([this] { Dialogs::install(&m_dialogs); });
        WorkbenchFixture f;
        MainWindow& main = f.open();
        QAction* entry = main.findChild<QAction*>(QStringLiteral("statistics"));
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->text(), QStringLiteral("统计分析"));
        // The entry must sit in the menu named menuBasic.
        QCOMPARE(main.findChild<QMenu*>(QStringLiteral("menuBasic"))->actions().contains(entry), true);
        // Triggering the entry opens the window modally; its title is checked while it is open.
        QVERIFY(windowtest::withModal<StatsWindow>(
            [&] { entry->trigger(); },
            [](StatsWindow* w) { QCOMPARE(w->windowTitle(), QStringLiteral("统计分析")); }));
    }

    // 增值税申报汇总 in the window: the same table as the command, for the chosen range and seller.
    void showsTheVatReturn() {
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        choose(w, QStringLiteral("seller"), QStringLiteral("乙销售公司"));
        choose(w, QStringLiteral("grouping"), QStringLiteral("增值税申报汇总"));
        QVERIFY(settled(w));
        // Seventeen columns, as in the command's table of test_vatreturn.
        QCOMPARE(w.table().columns.size(), 17);
        QCOMPARE(shownRows(w),
                 (QStringList{"\t乙销售公司\t专用发票\t税率\t9%\t1\t10.00\t0.90\t10.90\t0\t0.00\t0.00\t0.00\t1\t10.00\t0.90\t10.90",
                              "合计\t\t\t\t\t1\t10.00\t0.90\t10.90\t0\t0.00\t0.00\t0.00\t1\t10.00\t0.90\t10.90"}));
        // This grouping's chart is of tax per rate, not the period chart.
        QCOMPARE(control<QChartView>(&w, QStringLiteral("chart"))->chart()->title(),
                 QStringLiteral("各税率税额（正常与红字）"));
    }

    // Several sellers' return: each seller's 小计 and the 合计 stand out in bold as the other views'
    // 合计 does, and the chart's axis says it measures tax.
    void vatReturnSetsItsTotalsApart() {
        StatsWindow w(*m_db, setup());
        w.show();
        QVERIFY(settled(w));
        choose(w, QStringLiteral("period"), QStringLiteral("不限"));
        choose(w, QStringLiteral("grouping"), QStringLiteral("增值税申报汇总"));
        QVERIFY(settled(w));
        // Each row is read through five of its columns plus its bold state.
        const QAbstractItemModel* model = control<QTableView>(&w, QStringLiteral("table"))->model();
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (const int c : {0, 1, 2, 4, 16}) // 纳税人识别号 销货单位 票种 税率 合计价税合计
                cells << model->index(r, c).data().toString();
            // Column 0's font decides the mark, and every other cell must agree, so a row is
            // either all bold or all plain.
            const bool bold = model->index(r, 0).data(Qt::FontRole).value<QFont>().bold();
            for (int c = 1; c < model->columnCount(); ++c)
                QCOMPARE(model->index(r, c).data(Qt::FontRole).value<QFont>().bold(), bold);
            rows << cells.join(QLatin1Char('|')) + (bold ? QStringLiteral(" 粗体") : QString());
        }
        // Totals add up: 346.13 + 53.00 = 399.13, and 399.13 + 10.90 = 410.03.
        QCOMPARE(rows, (QStringList{"|乙销售公司|专用发票|9%|10.90", "|乙销售公司|小计||10.90 粗体",
                                    "|甲销售公司|专用发票|13%|346.13", "|甲销售公司|专用发票|6%|53.00",
                                    "|甲销售公司|小计||399.13 粗体", "合计||||410.03 粗体"}));
        // The amounts lie on the horizontal axis here, which must be a value axis.
        auto* amounts = qobject_cast<QValueAxis*>(
            control<QChartView>(&w, QStringLiteral("chart"))->chart()->axes(Qt::Horizontal).constFirst());
        QVERIFY(amounts);
        QCOMPARE(amounts->titleText(), QStringLiteral("税额（元）"));
    }
};

QTEST_MAIN(TestStatsWindow)
#include "test_statswindow.moc"
