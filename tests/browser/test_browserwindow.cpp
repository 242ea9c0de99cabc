/*
 * Drives the issued-invoice browser window IssuedInvoiceBrowser over the five invoices that
 * invoicefixture::fill stores before every test. Each test builds the window on TestFixture's
 * database with a BrowserSetup. It works the controls, found by their object names through the
 * windowtest helpers, and checks the models of the two lists, the summary labels and the rows left
 * in the database. Dialogs are scripted: answers are queued on m_f->dialogs() before the click
 * that asks, and cleanup fails the test if finish() reports a problem. Some tests open a second
 * connection to the same database to play another workstation saving or deleting in between.
 */
#include "../support/pdftools.h"
#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "browser/issuedinvoicebrowser.h"
#include "browser/listsummary.h"
#include "invoicefixture.h"
#include "readback.h"
#include "resources/seedresources.h"
#include "store/voidstore.h"
#include "ui/scripteddialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSqlQuery>
#include <QTreeView>
#include <limits>

using namespace windowtest;

namespace {

// The fixture's numbers in the order the browser lists them when nothing narrows or sorts: by
// number, highest first. That is neither date order nor entry order: 00000009 sits above 00000003
// though it is dated earlier and was stored last.
const QStringList kAll{"00000010", "00000009", "00000003", "00000002", "00000001"};

// ListView1 holds the invoices and ListView2 holds the lines of the selected invoice.
QTreeView* invoices(const QWidget* w) {
    return control<QTreeView>(w, QStringLiteral("ListView1"));
}
QTreeView* lines(const QWidget* w) {
    return control<QTreeView>(w, QStringLiteral("ListView2"));
}

// Reads the model, not the view, so hidden columns count and only the rows the model has fetched
// so far appear. In the line list the invoice number is column 1, because column 0 is the line's
// ID.
QStringList column(const QTreeView* list, int col = 0) {
    QStringList texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts << list->model()->index(r, col).data().toString();
    return texts;
}

// Every column of one row in logical order, hidden ones included.
QStringList rowTexts(const QTreeView* list, int row) {
    QStringList texts;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        texts << list->model()->index(row, c).data().toString();
    return texts;
}

QStringList comboTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The model's header texts in logical order, unaffected by moved or hidden sections.
QStringList headers(const QTreeView* list) {
    QStringList texts;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        texts << list->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// The invoice number of the selected row; empty when no row is selected.
QString selectedNumber(const QTreeView* list) {
    // selectedRows() gives only fully selected rows, so several selected rows give an empty string
    // just as none does.
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().data().toString() : QString();
}

// Column 0's rectangle, so the click lands on the row whatever columns are shown.
QPoint centreOfRow(const QTreeView* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
}

void clickRow(QTreeView* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfRow(list, row));
}

void doubleClickRow(QTreeView* list, int row) {
    // Row -1 aims at a spot near the viewport's top-left corner, which is empty space when the
    // list has no rows.
    const QPoint at = row >= 0 ? centreOfRow(list, row) : QPoint(10, 10);
    // A plain click first, so the row is selected and current before the double click arrives, as
    // the press before a real double click would do.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

int rowsOf(const Database& db, const QString& table, const QString& number) {
    // The table name is pasted into the statement text and only the number is bound, so the table
    // must be one of the fixture's own names.
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 发票号 = ?"));
    q.addBindValue(number);
    q.exec();
    q.next();
    return q.value(0).toInt();
}

// The conditions a query test sets; an unset one leaves its "不限" box checked.
struct Conditions {
    // query_data fills these by position: number, from, to, buyer, then seller, totalFrom and
    // totalTo, whose defaults let the shorter brace lists stop early. An unset number leaves
    // Check1 ticked. An unset from leaves Check2 ticked and to unused. An empty text typed into a
    // field changes nothing.
    std::optional<QString> number;
    std::optional<QDate> from, to;
    QString buyer;
    QString seller = QString();
    QString totalFrom = QString(), totalTo = QString();
};

// The day the tests' named date ranges count from.
const QDate kToday(2026, 2, 15);

// A setup that differs from the default only in the day the window takes for today, which the date
// fields and the named ranges count from.
BrowserSetup setupOn(const QDate& today) {
    BrowserSetup setup;
    setup.today = today;
    return setup;
}

} // namespace

// Lets QTest::addColumn<Conditions> and QFETCH carry the struct through a test's data rows.
Q_DECLARE_METATYPE(Conditions)

class TestBrowserWindow : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;

    // Only the Message kind of dialog counts here; questions, choices, inputs and file choosers
    // are left out. A test can therefore demand that nothing was reported while still answering
    // questions.
    QStringList messages() const {
        QStringList texts;
        for (const auto& s : m_f->dialogs().shown())
            if (s.kind == ScriptedDialogs::Kind::Message)
                texts << s.text;
        return texts;
    }

private slots:
    void init() {
        // A fresh fixture for every test function and every data row, so deletions, void marks and
        // triggers from one test never reach the next.
        m_f.emplace();
        invoicefixture::fill(m_f->db());
    }
    void cleanup() {
        // Taken before reset, because the reset destroys the scripted dialogs. The verify comes
        // after it, so the fixture is gone whether or not the check fails.
        const QString problems = m_f->dialogs().finish();
        m_f.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Opening with no condition: every caption and default state, both lists' headers, one row's
    // texts in full, the first row selected with its lines, and which columns align right.
    void opensOnEveryInvoiceNewestFirst() {
        // The newest invoice with lines of its own, so that opening shows them.
        invoicefixture::addInvoice(
            m_f->db(), invoicefixture::header("00000099", "2026-04-01", 1, {"100", "17", "117"}), 1);
        // setupOn(kToday) fixes the month the still-disabled date fields and 日期范围 show.
        IssuedInvoiceBrowser w(m_f->db(), setupOn(kToday));
        QCOMPARE(control<QGroupBox>(&w, "Frame1")->title(), QStringLiteral("已开发票搜索条件"));
        for (const char* name : {"Check1", "Check2"}) {
            QCOMPARE(control<QCheckBox>(&w, name)->text(), QStringLiteral("不限"));
            QVERIFY(control<QCheckBox>(&w, name)->isChecked());
        }
        QCOMPARE(field(&w, "发票号")->text(), QStringLiteral("不限"));
        QVERIFY(!field(&w, "发票号")->isEnabled());
        // The dates stand on the current month, ready for when 不限 is unticked.
        QCOMPARE(control<QDateEdit>(&w, "StartTime")->date(), QDate(2026, 2, 1));
        QCOMPARE(control<QDateEdit>(&w, "OverTime")->date(), QDate(2026, 2, 28));
        for (const char* name : {"StartTime", "OverTime"})
            QVERIFY(!control<QDateEdit>(&w, name)->isEnabled());
        // 本月 is preselected but stays disabled until Check2 is unticked, like the two date fields.
        QCOMPARE(control<QComboBox>(&w, "日期范围")->currentText(), QStringLiteral("本月"));
        QVERIFY(!control<QComboBox>(&w, "日期范围")->isEnabled());
        const QList<std::pair<const char*, QString>> buttons{{"Command2", "查询&S"},
                                                             {"Command1", "删除&D"},
                                                             {"Command3", "导入&R"},
                                                             {"Command4", "导出Excel…"}};
        for (const auto& [name, caption] : buttons)
            QCOMPARE(control<QPushButton>(&w, name)->text(), caption);
        QVERIFY(!control<QPushButton>(&w, "Command3")->isEnabled()); // no import offered
        QCOMPARE(control<QLabel>(&w, "Label4")->text(), QStringLiteral("开出商品明细列表："));
        QCOMPARE(control<QLabel>(&w, "Label5")->text(), QStringLiteral("*初始数据请勿删除"));
        // Twenty-one columns in logical order. 销货ID and 购货ID are in the model even though the view
        // hides them.
        QCOMPARE(
            headers(invoices(&w)),
            QStringList({"发票号", "校验码", "开票日期", "地区代码",     "不含税总额",   "总税额", "总金额",
                         "销货ID", "购货ID", "版本号",   "收款人",       "复核",         "开票人", "备注1",
                         "备注2",  "备注3",  "备注4",    "销货单位名称", "购货单位名称", "状态",   "票种"}));
        QCOMPARE(headers(lines(&w)), QStringList({"ID", "发票号", "商品名称", "规格型号", "单位", "数量",
                                                  "含税单价", "单价", "金额", "税率", "税额"}));

        QCOMPARE(column(invoices(&w)), QStringList{"00000099"} + kAll);
        // Row 3, because 00000099 now heads the list. The stored 20987654132.1 shows as
        // 20,987,654,132.10: thousands grouped and always two decimals. The names come from buyer
        // and seller ids 1. Unset remarks are empty. 正常 means no void mark. The header sets no 票种,
        // yet the list shows 专用发票.
        QCOMPARE(rowTexts(invoices(&w), 3), QStringList({"00000003",
                                                         "01234567890123456789",
                                                         "2026-02-28",
                                                         "4400",
                                                         "123,456,789,012.34",
                                                         "20,987,654,132.10",
                                                         "144,444,443,144.44",
                                                         "1",
                                                         "1",
                                                         "84",
                                                         "张三",
                                                         "李四",
                                                         "王五",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "东方实业",
                                                         "甲贸易有限公司",
                                                         "正常",
                                                         "专用发票"}));
        // The first row is selected on opening, and the line list already shows that invoice's
        // single line.
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000099"));
        QCOMPARE(column(lines(&w), 1), QStringList{"00000099"});
        // Amounts line up on the right, everything else on the left.
        const auto alignedRight = [](QAbstractItemView* list) {
            QStringList right;
            for (int c = 0; c < list->model()->columnCount(); ++c)
                if (Qt::Alignment(list->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()) &
                    Qt::AlignRight)
                    right << list->model()->headerData(c, Qt::Horizontal).toString();
            return right;
        };
        QCOMPARE(alignedRight(invoices(&w)), QStringList({"不含税总额", "总税额", "总金额"}));
        QCOMPARE(alignedRight(lines(&w)), QStringList({"数量", "含税单价", "单价", "金额", "税率", "税额"}));
        QVERIFY(messages().isEmpty());
    }

    // Unticking Check1 empties the 不限 placeholder, enables the field and gives it focus; ticking
    // it again puts 不限 back and disables it. The window is shown because focusWidget() tracks
    // focus only in a shown window.
    void checkBoxesFreeTheirFields() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QLineEdit* number = field(&w, "发票号");
        control<QCheckBox>(&w, "Check1")->click();
        QVERIFY(number->isEnabled());
        QCOMPARE(number->text(), QString());
        QCOMPARE(w.focusWidget(), number);
        control<QCheckBox>(&w, "Check1")->click();
        QVERIFY(!number->isEnabled());
        QCOMPARE(number->text(), QStringLiteral("不限"));
        control<QCheckBox>(&w, "Check2")->click();
        QVERIFY(control<QDateEdit>(&w, "StartTime")->isEnabled());
        QVERIFY(control<QDateEdit>(&w, "OverTime")->isEnabled());
    }

    // The number field keeps digits only. Typing "12a' ３" leaves "123": the letter, quote and
    // space are dropped and the full-width ３ becomes 3.
    void numberTakesDigitsOnly() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        control<QCheckBox>(&w, "Check1")->click();
        QLineEdit* number = field(&w, "发票号");
        typeText(number, QStringLiteral("12a' ３"));
        QCOMPARE(number->text(), QStringLiteral("123"));
        QTest::keyClick(number, Qt::Key_Backspace);
        QCOMPARE(number->text(), QStringLiteral("12"));
        // A paste holding any non-digit is refused whole rather than filtered down to "45", unlike
        // typing, which drops keys one at a time.
        QGuiApplication::clipboard()->setText(QStringLiteral("4'5"));
        number->paste();
        QCOMPARE(number->text(), QStringLiteral("12")); // refused whole
        QGuiApplication::clipboard()->setText(QStringLiteral("45"));
        number->paste();
        QCOMPARE(number->text(), QStringLiteral("1245"));
    }

    // Each row gives the conditions set and the numbers listed, in list order.
    void query_data() {
        QTest::addColumn<Conditions>("conditions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no condition") << Conditions() << kAll;
        QTest::newRow("number") << Conditions{"00000003", {}, {}, {}} << QStringList{"00000003"};
        // A field unticked and left empty narrows nothing, unlike a number condition that matches
        // only empty numbers.
        QTest::newRow("empty number narrows nothing") << Conditions{"", {}, {}, {}} << kAll;
        // The number matches anywhere in it: 00000010 and 00000001 contain "01", while 00000002,
        // 00000003 and 00000009 do not.
        QTest::newRow("number contains")
            << Conditions{"01", {}, {}, {}} << QStringList{"00000010", "00000001"};
        // Both ends count: the first and the last day of February catch 00000002 and 00000003,
        // dated on those very days.
        QTest::newRow("dates inclusive") << Conditions{{}, QDate(2026, 2, 1), QDate(2026, 2, 28), {}}
                                         << QStringList{"00000009", "00000003", "00000002"};
        // An end before its start simply lists nothing, and query() checks that no message was
        // shown for it.
        QTest::newRow("start after end")
            << Conditions{{}, QDate(2026, 3, 1), QDate(2026, 2, 1), {}} << QStringList();
        // Conditions combine: 00000010 matches the number but is dated in March, outside the
        // February range.
        QTest::newRow("number and dates")
            << Conditions{"00000010", QDate(2026, 2, 1), QDate(2026, 2, 28), {}} << QStringList();
        QTest::newRow("buyer") << Conditions{{}, {}, {}, "贸易"}
                               << QStringList{"00000009", "00000003", "00000001"};
        // If % were a wildcard every buyer would match, and if the spaces were kept no name would
        // contain " % ". Only 乙%科技 is listed, so % is taken as itself and the typed text is
        // trimmed.
        QTest::newRow("buyer with %") << Conditions{{}, {}, {}, " % "} << QStringList{"00000002"};
        QTest::newRow("seller") << Conditions{{}, {}, {}, {}, "西部"} << QStringList{"00000010"};
        QTest::newRow("seller and buyer")
            << Conditions{{}, {}, {}, "甲", "东方"} << QStringList{"00000009", "00000003", "00000001"};
        // Totals compare as amounts with both ends included: 0.11 and 1170 are in, 0.22 lies
        // between, and 144,444,443,144.44 is above the upper end.
        QTest::newRow("total from … to, inclusive")
            << Conditions{{}, {}, {}, {}, {}, "0.11", "1170"}
            << QStringList{"00000010", "00000009", "00000002", "00000001"};
        // "1170.00" includes the two 1170 invoices, so the bound is read as an amount and not
        // matched as text.
        QTest::newRow("total from only") << Conditions{{}, {}, {}, {}, {}, "1170.00", ""}
                                         << QStringList{"00000010", "00000009", "00000003"};
        // A lone "-" is no lower bound yet, so only the upper 0.2 applies: 0.11 passes and 0.22
        // does not.
        QTest::newRow("total: a lone sign is no amount yet")
            << Conditions{{}, {}, {}, {}, {}, "-", "0.2"} << QStringList{"00000001"};
    }
    void query() {
        QFETCH(Conditions, conditions);
        QFETCH(QStringList, expected);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        // Clicking first means a stale line list would show 00000002's lines after the query,
        // which the check below would catch.
        clickRow(invoices(&w), 3); // the line list shows 00000002's lines
        if (conditions.number) {
            control<QCheckBox>(&w, "Check1")->click();
            typeText(field(&w, "发票号"), *conditions.number);
        }
        if (conditions.from) {
            control<QCheckBox>(&w, "Check2")->click();
            control<QDateEdit>(&w, "StartTime")->setDate(*conditions.from);
            control<QDateEdit>(&w, "OverTime")->setDate(*conditions.to);
        }
        typeText(field(&w, "购货单位"), conditions.buyer);
        typeText(field(&w, "销货单位"), conditions.seller);
        typeText(field(&w, "总金额从"), conditions.totalFrom);
        typeText(field(&w, "总金额至"), conditions.totalTo);
        click(&w, "Command2");
        QCOMPARE(column(invoices(&w)), expected);
        // expected.value(0) is empty when nothing is expected, matching selectedNumber() with no
        // row selected.
        QCOMPARE(selectedNumber(invoices(&w)), expected.value(0));
        // The line list follows the selected row, or empties with the list.
        const QStringList shownLines = column(lines(&w), 1);
        // Either the line list is empty, because the invoice has no lines or nothing is listed, or
        // its first line belongs to the first listed invoice.
        QVERIFY(shownLines.isEmpty() || shownLines.first() == expected.value(0));
        QVERIFY(messages().isEmpty()); // finding nothing is no error
    }

    void enterInADateFieldQueries_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("from") << QStringLiteral("StartTime");
        QTest::newRow("to") << QStringLiteral("OverTime");
    }
    // Return in a QDialog's field would normally press its default button. Here it runs the query
    // in February and the window stays open.
    void enterInADateFieldQueries() {
        QFETCH(QString, field);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        control<QCheckBox>(&w, "Check2")->click();
        control<QDateEdit>(&w, "StartTime")->setDate(QDate(2026, 2, 1));
        control<QDateEdit>(&w, "OverTime")->setDate(QDate(2026, 2, 28));
        QTest::keyClick(control<QDateEdit>(&w, field), Qt::Key_Return);
        QCOMPARE(column(invoices(&w)), QStringList({"00000009", "00000003", "00000002"}));
        QVERIFY(w.isVisible());
    }

    // With today 2026-02-15: each named range sets both dates and lists its invoices; dates typed
    // by hand show the range they make, or 自定义.
    void datePresets_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("本月") << "本月" << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                              << QStringList{"00000009", "00000003", "00000002"};
        QTest::newRow("上月") << "上月" << QDate(2026, 1, 1) << QDate(2026, 1, 31) << QStringList{"00000001"};
        QTest::newRow("本季度") << "本季度" << QDate(2026, 1, 1) << QDate(2026, 3, 31) << kAll;
        QTest::newRow("上季度") << "上季度" << QDate(2025, 10, 1) << QDate(2025, 12, 31) << QStringList();
        QTest::newRow("本年") << "本年" << QDate(2026, 1, 1) << QDate(2026, 12, 31) << kAll;
        QTest::newRow("上年") << "上年" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList();
    }
    void datePresets() {
        QFETCH(QString, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        IssuedInvoiceBrowser w(m_f->db(), setupOn(kToday));
        control<QCheckBox>(&w, "Check2")->click();
        auto* period = control<QComboBox>(&w, "日期范围");
        // The combo becomes usable only once Check2 frees the dates.
        QVERIFY(period->isEnabled());
        QStringList names;
        for (int i = 0; i < period->count(); ++i)
            names << period->itemText(i);
        QCOMPARE(names, QStringList({"本月", "上月", "本季度", "上季度", "本年", "上年", "自定义"}));
        period->setCurrentIndex(names.indexOf(preset));
        // setCurrentIndex() alone does not emit activated, the signal a user's choice sends, so it
        // is emitted by hand.
        emit period->activated(period->currentIndex());
        QCOMPARE(control<QDateEdit>(&w, "StartTime")->date(), from);
        QCOMPARE(control<QDateEdit>(&w, "OverTime")->date(), to);
        // The list is read again on its own, and polled because that may happen after this point.
        QTRY_COMPARE(column(invoices(&w)), expected); // read again without 查询

        // A day off the preset's end turns the combo to 自定义, and putting the day back names the
        // preset again: the combo follows whatever range the dates make.
        control<QDateEdit>(&w, "OverTime")->setDate(to.addDays(-1));
        QCOMPARE(period->currentText(), QStringLiteral("自定义"));
        control<QDateEdit>(&w, "OverTime")->setDate(to);
        QCOMPARE(period->currentText(), preset);
    }

    // The pickers' calendars open on the month of today, not on a month years ago.
    void datePickersOpenOnTheCurrentMonth() {
        IssuedInvoiceBrowser w(m_f->db(), setupOn(kToday));
        for (const char* name : {"StartTime", "OverTime"}) {
            const QCalendarWidget* calendar = control<QDateEdit>(&w, name)->calendarWidget();
            QCOMPARE(calendar->yearShown(), 2026);
            QCOMPARE(calendar->monthShown(), 2);
        }
    }

    // Typing narrows the list once the typing pauses, without 查询: every key is not a query.
    void typingFiltersAfterAPause_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("number") << "发票号"
                                << "01" << QStringList{"00000010", "00000001"};
        QTest::newRow("buyer") << "购货单位"
                               << "乙" << QStringList{"00000002"};
        QTest::newRow("seller") << "销货单位"
                                << "西部" << QStringList{"00000010"};
        QTest::newRow("total from") << "总金额从"
                                    << "1170" << QStringList{"00000010", "00000009", "00000003"};
    }
    // The field's name doubles as its object name for field().
    void typingFiltersAfterAPause() {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        // The number field is disabled until Check1 is unticked.
        if (fieldName == u"发票号")
            control<QCheckBox>(&w, "Check1")->click();
        typeText(field(&w, fieldName), typed);
        // Checked at once, before the event loop runs, so the query must wait for the pause rather
        // than follow each key.
        QCOMPARE(column(invoices(&w)), kAll); // not yet: the typing may go on
        // Polls for up to two seconds, which bounds how long the pause may be.
        QTRY_COMPARE_WITH_TIMEOUT(column(invoices(&w)), expected, 2000);
        QCOMPARE(selectedNumber(invoices(&w)), expected.value(0));
        // The sums follow the list.
        QTRY_VERIFY(control<QLabel>(&w, "Label6")
                        ->text()
                        .startsWith(QStringLiteral("共%1张发票").arg(expected.size())));
    }

    // Several selected rows: the status line adds their count and sums, to the cent; every row
    // selected gives the list's own sums.
    void selectedRowsAreSummed() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QTreeView* list = invoices(&w);
        QLabel* selection = control<QLabel>(&w, "选中合计");
        QCOMPARE(selection->text(), QString()); // one row selected: its amounts are in the list
        clickRow(list, 3);                      // 00000002: 0.2 0.02 0.22
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 4));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 2));
        // Rows 3, 4 and 2 are 00000002, 00000001 and 00000003. Net 0.2 + 0.1 + 123456789012.34 =
        // 123456789012.64, tax 0.02 + 0.01 + 20987654132.1 = 20987654132.13, total 0.22 + 0.11 +
        // 144444443144.44 = 144444443144.77.
        QCOMPARE(selection->text(), QStringLiteral("选中合计：3张　不含税总额：123456789012.64　"
                                                   "总税额：20987654132.13　总金额：144444443144.77"));
        // Ctrl-clicking 00000003 again deselects it, which leaves 00000002 and 00000001.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 2));
        QCOMPARE(selection->text(),
                 QStringLiteral("选中合计：2张　不含税总额：0.30　总税额：0.03　总金额：0.33"));
        // Ctrl+A adds the two 1000 / 170 / 1170 invoices, which gives the same sums as Label6
        // shows for the whole list.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selection->text(), QStringLiteral("选中合计：5张　不含税总额：123456791012.64　"
                                                   "总税额：20987654472.13　总金额：144444445484.77"));
        // A plain click leaves a single row selected, and the label goes empty again.
        clickRow(list, 0);
        QCOMPARE(selection->text(), QString());
    }

    // Amounts show two decimals with thousands apart; the keys of parties and lines stay hidden.
    void amountsAreGroupedAndKeysHidden() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QTreeView* list = invoices(&w);
        QCOMPARE(column(list), QStringList({"00000010", "00000009", "00000003", "00000002", "00000001"}));
        // Stored totals such as "1170" and "0.22" show as "1,170.00" and "0.22".
        QCOMPARE(column(list, int(InvoiceColumn::Total)),
                 QStringList({"1,170.00", "1,170.00", "144,444,443,144.44", "0.22", "0.11"}));
        QCOMPARE(column(list, int(InvoiceColumn::TotalNet)).value(2), QStringLiteral("123,456,789,012.34"));
        QCOMPARE(column(list, int(InvoiceColumn::TotalTax)).value(2), QStringLiteral("20,987,654,132.10"));
        for (InvoiceColumn key : {InvoiceColumn::SellerId, InvoiceColumn::BuyerId})
            QVERIFY(list->header()->isSectionHidden(int(key)));
        clickRow(list, 2);
        QTreeView* lineList = lines(&w);
        QCOMPARE(lineList->model()->rowCount(), 1);
        // Row 2 is 00000003 with its one line. The stored amount "100" and tax "17" show padded to
        // two decimals.
        QCOMPARE(lineList->model()->index(0, 8).data().toString(), QStringLiteral("100.00")); // 金额
        QCOMPARE(lineList->model()->index(0, 10).data().toString(), QStringLiteral("17.00")); // 税额
        QVERIFY(lineList->isColumnHidden(0));
    }

    // Ctrl+C puts the selected rows on the clipboard as a spreadsheet pastes them: the headings,
    // then one line per row in list order, the columns as they stand on screen.
    void ctrlCCopiesTheSelectedRows() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QTreeView* list = invoices(&w);
        // Hides every column from CheckCode on except Total and BuyerName, leaving the number,
        // date and area code shown together with those two.
        for (int hidden = int(InvoiceColumn::CheckCode); hidden < kInvoiceListColumnCount; ++hidden)
            if (hidden != int(InvoiceColumn::Total) && hidden != int(InvoiceColumn::BuyerName))
                list->header()->hideSection(hidden);
        // Rows 4 and then 1 are clicked, yet 00000009 (row 1) is copied before 00000001 (row 4).
        clickRow(list, 4);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 1));
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // Through the scripted dialogs' clipboard, so the system clipboard is not touched.
        QCOMPARE(m_f->dialogs().clipboardText(), QStringLiteral("发票号\t购货单位名称\t总金额\n"
                                                            "00000009\t甲贸易有限公司\t1,170.00\n"
                                                            "00000001\t甲贸易有限公司\t0.11\n"));
    }

    // Widths, order and sort of the columns are kept in hemlun.ini from one opening to the next.
    void columnsAreRememberedBetweenOpenings() {
        BrowserSetup setup;
        setup.settingsFile = m_f->path(QStringLiteral("hemlun.ini"));
        const int buyerName = int(InvoiceColumn::BuyerName);
        {
            IssuedInvoiceBrowser w(m_f->db(), setup);
            QHeaderView* header = invoices(&w)->header();
            // By default BuyerName sits right after the date and SellerName after it, whatever
            // their logical positions.
            QCOMPARE(header->visualIndex(buyerName), int(InvoiceColumn::Date) + 1); // beside the date
            QCOMPARE(header->visualIndex(int(InvoiceColumn::SellerName)), int(InvoiceColumn::Date) + 2);
            header->resizeSection(buyerName, 222);
            header->moveSection(header->visualIndex(int(InvoiceColumn::Total)), 1);
            // Sorting by buyer name, descending, lists the 甲 invoices first, then 乙%科技, then 丙_公司.
            // Ties keep the highest number first.
            header->setSortIndicator(buyerName, Qt::DescendingOrder);
            QCOMPARE(column(invoices(&w)),
                     QStringList({"00000009", "00000003", "00000001", "00000002", "00000010"}));
            // Closed before the second window opens on the same settings file.
            w.reject();
        }
        IssuedInvoiceBrowser again(m_f->db(), setup);
        QHeaderView* header = invoices(&again)->header();
        QCOMPARE(header->sectionSize(buyerName), 222);
        QCOMPARE(header->logicalIndex(1), int(InvoiceColumn::Total));
        QCOMPARE(header->sortIndicatorSection(), buyerName);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(column(invoices(&again)),
                 QStringList({"00000009", "00000003", "00000001", "00000002", "00000010"}));
        // After reopening, the first row of the restored sort is selected.
        QCOMPARE(selectedNumber(invoices(&again)), QStringLiteral("00000009"));
    }

    // A clicked row fills the line list, and moving with the keyboard refills it the same way.
    void rowClickShowsItsLines() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 3); // 00000002
        QCOMPARE(column(lines(&w), 1), QStringList({"00000002", "00000002"}));
        const QStringList second = rowTexts(lines(&w), 1);
        // The second line of 00000002: quantity 2, the prices as stored, amount 100 × 2 = 200.00
        // and tax 17 × 2 = 34.00. Only amount and tax are padded.
        QCOMPARE(second.mid(1),
                 QStringList({"00000002", "商品2", "型号", "个", "2", "117", "100", "200.00", "0.17", "34.00"}));
        // The ID is assigned by the store, so only its being positive is checked.
        QVERIFY(second.first().toLongLong() > 0);
        // The first line is selected when the lines are shown.
        QCOMPARE(selectedNumber(lines(&w)), rowTexts(lines(&w), 0).first());
        // From 00000002 in row 3, Up moves to 00000003 in row 2, whose one line replaces the two.
        QTest::keyClick(invoices(&w), Qt::Key_Up); // the keyboard moves the lines along too
        QCOMPARE(column(lines(&w), 1), QStringList{"00000003"});
    }

    // unsaved stands for an invoice being edited in the window behind the browser, and answer true
    // gives up those changes.
    void doubleClickOpens_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("nothing unsaved") << false << false << true;
        QTest::newRow("unsaved, give up the changes") << true << true << true;
        QTest::newRow("unsaved, keep them") << true << false << false;
    }
    void doubleClickOpens() {
        QFETCH(bool, unsaved);
        QFETCH(bool, answer);
        QFETCH(bool, opened);
        BrowserSetup setup;
        setup.unsavedChanges = unsaved;
        IssuedInvoiceBrowser w(m_f->db(), setup);
        w.show();
        if (unsaved)
            m_f->dialogs().answerQuestion(answer, Dialogs::Default::No); // Enter keeps the changes
        // Row 2 is 00000003.
        doubleClickRow(invoices(&w), 2);
        if (unsaved)
            QCOMPARE(m_f->dialogs().shown().last().text,
                     QStringLiteral("当前发票有未保存的修改，是否放弃修改并打开所选发票？"));
        // Opening accepts and hides the window, and the caller reads invoiceToOpen().
        QCOMPARE(w.isVisible(), !opened);
        QCOMPARE(w.invoiceToOpen(), opened ? std::optional<QString>("00000003") : std::nullopt);
        if (opened)
            QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Return on the list opens the selected row, which is row 1, 00000009.
    void enterOpensTheSelectedInvoice() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        clickRow(invoices(&w), 1);
        QTest::keyClick(invoices(&w), Qt::Key_Return);
        QCOMPARE(w.invoiceToOpen(), std::optional<QString>("00000009"));
    }

    // A double click in an empty list rejects the window and names no invoice.
    void doubleClickOnAnEmptyListJustCloses() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        control<QCheckBox>(&w, "Check1")->click();
        typeText(field(&w, "发票号"), QStringLiteral("7"));
        // The number field matches within a number, and no fixture number contains a 7.
        click(&w, "Command2"); // no number holds a 7: nothing listed
        doubleClickRow(invoices(&w), -1);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.invoiceToOpen(), std::nullopt);
    }

    // Yes removes the header, cipher row and lines of 00000002 and leaves its neighbours. The
    // selection stays at the same place in the list, now holding the next invoice.
    void deleteYesRemovesHeaderCipherAndLines() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 3); // 00000002, with two lines
        m_f->dialogs().answerQuestion(true);
        click(&w, "Command1");
        // The question is the last dialog shown, because this delete reports nothing afterwards.
        const auto& asked = m_f->dialogs().shown().last();
        QCOMPARE(asked.text, QStringLiteral("确认删除第[00000002]条开票信息吗?"));
        QCOMPARE(int(asked.icon), int(Dialogs::Icon::None));
        for (const char* table : {"主信息", "密码区", "开出商品明细"})
            QCOMPARE(rowsOf(m_f->db(), table, "00000002"), 0);
        QCOMPARE(rowsOf(m_f->db(), "主信息", "00000003"), 1);
        QCOMPARE(column(invoices(&w)), QStringList({"00000010", "00000009", "00000003", "00000001"}));
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000001")); // the same place in the list
        QCOMPARE(column(lines(&w)), QStringList()); // that row's lines, not the deleted ones
        // deletedNumbers() collects what this window removed, for whoever opened it.
        QCOMPARE(w.deletedNumbers(), QStringList{"00000002"});
        // The summary is filled after the list, so it is polled.
        QTRY_VERIFY(control<QLabel>(&w, "Label6")->text().startsWith(QStringLiteral("共4张发票")));
    }

    // 作废 here as on the main window: the mark with the reason chosen or typed and the account
    // logged in; the invoice and its lines stay, the list shows it voided at the same place. A
    // voided one is not voided twice, and 取消 marks nothing.
    void voidingFromTheList() {
        BrowserSetup setup;
        setup.account = QStringLiteral("张三");
        IssuedInvoiceBrowser w(m_f->db(), setup);
        clickRow(invoices(&w), 3); // 00000002
        // The choice box answered 取消: nothing is marked, and no reason is asked for.
        m_f->dialogs().answerChoice(QStringLiteral("取消"));
        click(&w, "作废");
        QVERIFY(!VoidStore(m_f->db()).markOf(QStringLiteral("00000002")).value());

        // 其他原因 leads to an input box, and the reason typed there is stored trimmed.
        m_f->dialogs().answerChoice(QStringLiteral("其他原因"));
        m_f->dialogs().answerInput(QStringLiteral(" 客户撤单 "));
        click(&w, "作废");
        const std::optional<VoidMark> mark = VoidStore(m_f->db()).markOf(QStringLiteral("00000002")).value();
        QVERIFY(mark);
        QCOMPARE(QStringList({mark->reason, mark->account}), (QStringList{QStringLiteral("客户撤单"), QStringLiteral("张三")}));
        QCOMPARE(rowsOf(m_f->db(), "开出商品明细", "00000002"), 2);
        // Still listed and still selected at the same place: voiding keeps the invoice, unlike
        // deleting.
        QCOMPARE(column(invoices(&w)), kAll);
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000002"));
        // Like deletedNumbers(), voidedNumbers() collects what this window voided.
        QCOMPARE(w.voidedNumbers(), QStringList{"00000002"});

        m_f->dialogs().answerChoice(QStringLiteral("打印错误"));
        click(&w, "作废");
        // A second void is told the invoice is already voided, and the first reason stays.
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("发票号00000002已作废。"));
        QCOMPARE(VoidStore(m_f->db()).markOf(QStringLiteral("00000002")).value()->reason, QStringLiteral("客户撤单"));
    }

    // 否 keeps the rows, the list, the selection and its lines as they were.
    void deleteNoKeepsEverything() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 3);
        m_f->dialogs().answerQuestion(false, Dialogs::Default::No);
        click(&w, "Command1");
        QCOMPARE(rowsOf(m_f->db(), "开出商品明细", "00000002"), 2);
        QCOMPARE(column(invoices(&w)), kAll);
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000002"));
        QCOMPARE(column(lines(&w), 1), QStringList({"00000002", "00000002"}));
        QVERIFY(w.deletedNumbers().isEmpty());
    }

    // Another workstation changed or deleted the listed invoice since it was listed (a second
    // connection plays it): asked again before it goes, or told.
    void deletingAnInvoiceChangedElsewhereAsksAgain_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("again");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("kept");
        const QString sure = QStringLiteral("确认删除第[00000002]条开票信息吗?");
        const QString changed = QStringLiteral("该发票已被其他工作站修改，") + sure;
        QTest::newRow("changed, deleted all the same")
            << QStringLiteral("line") << true << QStringList{sure, changed} << false;
        QTest::newRow("changed, kept")
            << QStringLiteral("line") << false << QStringList{sure, changed} << true;
        QTest::newRow("deleted") << QStringLiteral("delete") << false
                                 << QStringList{sure, QStringLiteral("该发票已被其他工作站删除")} << false;
        QTest::newRow("voided: kept, said before asking")
            << QStringLiteral("void") << false << QStringList{QStringLiteral("发票号00000002已作废，不能删除。")} << true;
    }
    void deletingAnInvoiceChangedElsewhereAsksAgain() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, again);
        QFETCH(QStringList, texts);
        QFETCH(bool, kept);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 3); // 00000002
        // A second connection on the same description stands in for the other workstation.
        auto other = Database::open(m_f->db().description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        // Adding a line is enough to count as a change made elsewhere, so a second question is
        // asked.
        if (meanwhile == QLatin1String("line")) {
            InvoiceLine l;
            l.invoiceNumber = QStringLiteral("00000002");
            QVERIFY(InvoiceStore(**other).addLine(l).ok());
        } else if (meanwhile == QLatin1String("void")) {
            QVERIFY(VoidStore(**other)
                        .markVoided({QStringLiteral("00000002"), QStringLiteral("打印错误"), QStringLiteral("admin"),
                                     QString(), QDateTime::currentDateTime()})
                        .ok());
        } else {
            QVERIFY(InvoiceStore(**other).remove(QStringLiteral("00000002")).ok());
        }
        // A voided invoice is refused before the first question, so no answer is queued for it.
        if (meanwhile != QLatin1String("void"))
            m_f->dialogs().answerQuestion(true);
        if (meanwhile == QLatin1String("line"))
            m_f->dialogs().answerQuestion(again, Dialogs::Default::No);
        click(&w, "Command1");
        // texts() lists every dialog shown in this test, questions and messages alike, in order.
        QCOMPARE(m_f->dialogs().texts(), texts);
        QCOMPARE(rowsOf(m_f->db(), "主信息", "00000002"), kept ? 1 : 0);
        QCOMPARE(w.deletedNumbers(), kept ? QStringList() : QStringList{"00000002"});
        // A deletion elsewhere takes 00000002 out of this list too, though this window deleted
        // nothing.
        QCOMPARE(column(invoices(&w)).contains(QStringLiteral("00000002")), kept);
    }

    // The operator's box itself: Enter on the delete question answers 否.
    void enterOnTheDeleteQuestionKeepsTheInvoice() {
        // No scripted dialogs: a real QMessageBox comes up. The scripted ones are put back before
        // any check, so cleanup's finish() still has them even if a check fails.
        Dialogs::install(nullptr);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        clickRow(invoices(&w), 3);
        QString asked;
        // withModal runs the click and hands over the modal box it opens, which is answered here
        // with Return.
        const bool boxCame = withModal<QMessageBox>([&] { click(&w, "Command1"); },
                                                    [&](QMessageBox* box) {
                                                        asked = box->text();
                                                        QTest::keyClick(box, Qt::Key_Return);
                                                    });
        Dialogs::install(&m_f->dialogs());
        QVERIFY(boxCame);
        QCOMPARE(asked, QStringLiteral("确认删除第[00000002]条开票信息吗?"));
        QCOMPARE(rowsOf(m_f->db(), "主信息", "00000002"), 1);
        QCOMPARE(column(invoices(&w)), kAll);
        QVERIFY(w.deletedNumbers().isEmpty());
    }

    // Deleting the last row selects the row that has become last, and shows its lines.
    void deletingTheLastRowSelectsTheNewLastRow() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 4); // 00000001
        m_f->dialogs().answerQuestion(true, Dialogs::Default::No);
        click(&w, "Command1");
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000002"));
        QCOMPARE(column(lines(&w), 1), QStringList({"00000002", "00000002"}));
    }

    // A long list: End, Ctrl+End and the scroll bar reach the last invoice at once.
    void theEndOfALongListIsOneStepAway_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("End") << QStringLiteral("End");
        QTest::newRow("Ctrl+End") << QStringLiteral("Ctrl+End");
        QTest::newRow("scroll bar") << QStringLiteral("scroll bar");
        QTest::newRow("End before the count") << QStringLiteral("End early");
        QTest::newRow("Ctrl+End before the count") << QStringLiteral("Ctrl+End early");
    }
    void theEndOfALongListIsOneStepAway() {
        QFETCH(QString, how);
        // A database of this test's own, without the five fixture invoices.
        auto db = m_f->freshDatabase();
        QSqlDatabase connection = db->connection();
        // One transaction for all 700 inserts. The numbers are zero-padded to eight digits, so 1
        // becomes 00000001.
        QVERIFY(connection.transaction());
        QSqlQuery insert(connection);
        QVERIFY(
            insert.prepare(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期) VALUES(?, '2026-01-01')")));
        for (int n = 1; n <= 700; ++n) {
            insert.addBindValue(QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')));
            QVERIFY(insert.exec());
        }
        QVERIFY(connection.commit());
        IssuedInvoiceBrowser w(*db, BrowserSetup());
        QTreeView* list = invoices(&w);
        // The first rows at once (the view may ask for a page more), the count as soon as it is taken
        // apart; then every row counts.
        QVERIFY(list->model()->rowCount() >= 256 && list->model()->rowCount() < 700);
        // The highest number first, as in kAll.
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("00000700"));
        // Label6 stays empty until the full count has come.
        QCOMPARE(control<QLabel>(&w, "Label6")->text(), QString());
        // A definite size, so the viewport check below has a real rectangle.
        w.resize(900, 600);
        w.show();
        if (how.endsWith(u" early")) {
            // Pressed before the count has come: the last invoice all the same, once it has.
            QTest::keyClick(list, Qt::Key_End,
                            how.startsWith(u"Ctrl") ? Qt::ControlModifier : Qt::NoModifier);
            QVERIFY(list->model()->rowCount() < 700);
            // An End pressed early waits for the count, then lands on row 699, 00000001, scrolled
            // into view.
            QTRY_COMPARE(list->currentIndex().row(), 699);
            QCOMPARE(selectedNumber(list), QStringLiteral("00000001"));
            QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
            return;
        }
        // The count arrives without any key pressed, and the summary then names all 700.
        QTRY_COMPARE(list->model()->rowCount(), 700);
        QVERIFY(control<QLabel>(&w, "Label6")->text().startsWith(QStringLiteral("共700张发票")));
        if (how == u"scroll bar") {
            // The scroll bar's maximum must show the true last row, not the end of the first page.
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            const QModelIndex last = list->model()->index(699, 0);
            QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
            QCOMPARE(last.data().toString(), QStringLiteral("00000001"));
            return;
        }
        QTest::keyClick(list, Qt::Key_End, how == u"End" ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(selectedNumber(list), QStringLiteral("00000001"));
        QCOMPARE(list->currentIndex().row(), 699);
    }

    // Deleting the only invoice empties both lists, sets the summary to zeros, and leaves 删除
    // asking nothing.
    void deletingTheLastInvoiceEmptiesBothLists() {
        auto db = m_f->freshDatabase();
        invoicefixture::addInvoice(
            *db, invoicefixture::header("00000007", "2026-01-01", 1, {"100", "17", "117"}), 1);
        IssuedInvoiceBrowser w(*db, BrowserSetup());
        QCOMPARE(column(lines(&w), 1), QStringList{"00000007"});
        m_f->dialogs().answerQuestion(true);
        click(&w, "Command1");
        QCOMPARE(column(invoices(&w)), QStringList());
        QCOMPARE(column(lines(&w)), QStringList());
        QTRY_COMPARE(control<QLabel>(&w, "Label6")->text(),
                     QStringLiteral("共0张发票　　不含税总额：0.00　　总税额：0.00　　总金额：0.00"));
        // No answer is queued for this click, since with nothing selected there is nothing to ask.
        click(&w, "Command1"); // nothing selected: nothing asked
    }

    void aFailedDeleteLeavesTheInvoiceWhole() {
        // A SQLite trigger refuses any deletion of lines, which makes the delete fail partway.
        QSqlQuery(m_f->db().connection())
            .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON 开出商品明细 "
                                 "BEGIN SELECT RAISE(ABORT, '明细被锁定'); END"));
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        clickRow(invoices(&w), 3);
        m_f->dialogs().answerQuestion(true);
        click(&w, "Command1");
        // The message is 数据库错误： followed by the trigger's text.
        QCOMPARE(messages(), QStringList{"数据库错误：明细被锁定"});
        // The header and cipher row survive along with the lines: the delete is all or nothing.
        for (const char* table : {"主信息", "密码区"})
            QCOMPARE(rowsOf(m_f->db(), table, "00000002"), 1);
        QCOMPARE(rowsOf(m_f->db(), "开出商品明细", "00000002"), 2);
        QCOMPARE(column(invoices(&w)), kAll);
        QVERIFY(w.deletedNumbers().isEmpty());
    }

    void headerSortsInTheDatabase() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        QHeaderView* header = invoices(&w)->header();
        QVERIFY(header->sectionsClickable());
        // Ascending by 总金额: 0.11, 0.22, then the two 1170 invoices with 00000010 first, then
        // 144,444,443,144.44.
        header->setSortIndicator(6, Qt::AscendingOrder); // 总金额
        QCOMPARE(column(invoices(&w)),
                 QStringList({"00000001", "00000002", "00000010", "00000009", "00000003"}));
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000001"));
        // Descending by 开票日期: March, then the 28th, 15th and 1st of February, then January.
        header->setSortIndicator(2, Qt::DescendingOrder); // 开票日期
        QCOMPARE(column(invoices(&w)),
                 QStringList({"00000010", "00000003", "00000009", "00000002", "00000001"}));
        // The new first row, 00000010, is selected and has no lines.
        QCOMPARE(column(lines(&w), 1), QStringList()); // 00000010 has none
    }

    // Label6 sums the whole list, not what is selected.
    void sumsCoverTheWholeList() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        QLabel* summary = control<QLabel>(&w, "Label6");
        QTRY_COMPARE(summary->text(),
                     QStringLiteral("共5张发票　　不含税总额：123456791012.64　　总税额：20987654472.13"
                                    "　　总金额：144444445484.77"));
        // January 1 to February 1 keeps 00000001 and 00000002: 0.1 + 0.2 = 0.30, 0.01 + 0.02 =
        // 0.03 and 0.11 + 0.22 = 0.33.
        control<QCheckBox>(&w, "Check2")->click();
        control<QDateEdit>(&w, "StartTime")->setDate(QDate(2026, 1, 1));
        control<QDateEdit>(&w, "OverTime")->setDate(QDate(2026, 2, 1));
        click(&w, "Command2");
        QTRY_COMPARE(summary->text(),
                     QStringLiteral("共2张发票　　不含税总额：0.30　　总税额：0.03　　总金额：0.33"));
    }

    // A voided invoice stays listed with its lines, greyed and marked 作废, a red-letter one marked
    // 红字; the status filter narrows the list together with the other conditions, and neither the
    // list's sums nor 选中合计 count a voided invoice's amounts, each saying how many were left out.
    void statusColumnFilterAndSums_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("february");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("summary");
        QTest::newRow("全部") << "全部" << false << kAll
                              << "共5张发票（其中作废1张，未计入金额）　　不含税总额：123456791012.44　　"
                                 "总税额：20987654472.11　　总金额：144444445484.55";
        // 正常 drops the voided 00000002 and the red-letter 00000009: 1000 + 123456789012.34 + 0.1 =
        // 123456790012.44.
        QTest::newRow("正常") << "正常" << false << QStringList{"00000010", "00000003", "00000001"}
                              << "共3张发票　　不含税总额：123456790012.44　　总税额：20987654302.11　　"
                                 "总金额：144444444314.55";
        // Only the voided invoice: counted, with sums of zero.
        QTest::newRow("作废") << "作废" << false << QStringList{"00000002"}
                              << "共1张发票（其中作废1张，未计入金额）　　不含税总额：0.00　　总税额：0.00　　"
                                 "总金额：0.00";
        QTest::newRow("红字") << "红字" << false << QStringList{"00000009"}
                              << "共1张发票　　不含税总额：1000.00　　总税额：170.00　　总金额：1170.00";
        QTest::newRow("正常 in February")
            << "正常" << true << QStringList{"00000003"}
            << "共1张发票　　不含税总额：123456789012.34　　总税额：20987654132.10　　总金额：144444443144.44";
    }
    void statusColumnFilterAndSums() {
        QFETCH(QString, status);
        QFETCH(bool, february);
        QFETCH(QStringList, expected);
        QFETCH(QString, summary);
        QVERIFY(VoidStore(m_f->db())
                    .markVoided({QStringLiteral("00000002"), QStringLiteral("打印错误"), QStringLiteral("admin"),
                                 QStringLiteral("pc1"), QDateTime(QDate(2026, 2, 2), QTime(9, 30))})
                    .ok());
        // A row in 红字发票 for 00000009 is what makes the list show it as 红字.
        QSqlQuery link(m_f->db().connection());
        QVERIFY(link.exec(QStringLiteral("INSERT INTO 红字发票(发票号, 原发票代码, 原发票号, 红字信息表编号) "
                                         "VALUES ('00000009', '4400', '00000003', '4403012612000001')")));
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QTreeView* list = invoices(&w);
        // In list order, rows 1 and 3 are 00000009 and 00000002.
        QCOMPARE(column(list, int(InvoiceColumn::Status)), QStringList({"正常", "红字", "正常", "作废", "正常"}));
        QCOMPARE(column(list, int(InvoiceColumn::Kind)), QStringList(5, QStringLiteral("专用发票")));
        // Only the voided row is greyed.
        const QColor grey = w.palette().color(QPalette::Disabled, QPalette::Text);
        for (int row = 0; row < kAll.size(); ++row)
            QCOMPARE(list->model()->index(row, 0).data(Qt::ForegroundRole), row == 3 ? QVariant(grey) : QVariant());

        auto* filter = control<QComboBox>(&w, "状态");
        QCOMPARE(comboTexts(filter), QStringList({"全部", "正常", "作废", "红字"}));
        filter->setCurrentText(status);
        if (february) {
            control<QCheckBox>(&w, "Check2")->click();
            control<QDateEdit>(&w, "StartTime")->setDate(QDate(2026, 2, 1));
            control<QDateEdit>(&w, "OverTime")->setDate(QDate(2026, 2, 28));
        }
        click(&w, "Command2");
        QCOMPARE(column(list), expected);
        QTRY_COMPARE(control<QLabel>(&w, "Label6")->text(), summary);

        // 选中合计 of a voided and a normal invoice: the count of both, the amounts of the normal one.
        if (status == QStringLiteral("全部")) {
            clickRow(list, 3); // 00000002, voided
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 4));
            // The voided 00000002 and 00000001: a count of two, and only 00000001's 0.10 / 0.01 /
            // 0.11 summed.
            QCOMPARE(control<QLabel>(&w, "选中合计")->text(),
                     QStringLiteral("选中合计：2张（其中作废1张，未计入金额）　不含税总额：0.10　总税额：0.01　"
                                    "总金额：0.11"));
        }
        // Its lines and its mark are kept as they were.
        QCOMPARE(rowsOf(m_f->db(), QStringLiteral("开出商品明细"), QStringLiteral("00000002")), 2);
        QCOMPARE(rowsOf(m_f->db(), QStringLiteral("作废发票"), QStringLiteral("00000002")), 1);
        QVERIFY(messages().isEmpty());
    }

    // The 票种 filter narrows the list with the search, the dates and the status; the list's count and
    // sums and 选中合计 follow it. 00000002 (voided) and 00000010 are ordinary invoices; 00000001, whose
    // 票种 a hand repair left blank, is taken for a special one as the statistics take it.
    void kindFilterNarrowsWithTheOtherConditions_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<bool>("february");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("selected");
        QTest::newRow("全部") << "全部" << "全部" << QString() << false << kAll
                              << "共5张发票（其中作废1张，未计入金额）　　不含税总额：123456791012.44　　"
                                 "总税额：20987654472.11　　总金额：144444445484.55"
                              << "选中合计：5张（其中作废1张，未计入金额）　不含税总额：123456791012.44　"
                                 "总税额：20987654472.11　总金额：144444445484.55";
        // The blank 票种 of 00000001 counts as 专用发票. Its 0.1 + 1000 + 123456789012.34 gives
        // 123456790012.44.
        QTest::newRow("专用发票") << "专用发票" << "全部" << QString() << false
                                  << QStringList{"00000009", "00000003", "00000001"}
                                  << "共3张发票　　不含税总额：123456790012.44　　总税额：20987654302.11　　"
                                     "总金额：144444444314.55"
                                  << "选中合计：3张　不含税总额：123456790012.44　总税额：20987654302.11　"
                                     "总金额：144444444314.55";
        // The voided 00000002 is counted but not added, which leaves only 00000010's 1000 / 170 /
        // 1170.
        QTest::newRow("普通发票") << "普通发票" << "全部" << QString() << false
                                  << QStringList{"00000010", "00000002"}
                                  << "共2张发票（其中作废1张，未计入金额）　　不含税总额：1000.00　　总税额：170.00"
                                     "　　总金额：1170.00"
                                  << "选中合计：2张（其中作废1张，未计入金额）　不含税总额：1000.00　总税额："
                                     "170.00　总金额：1170.00";
        QTest::newRow("普通发票, 作废") << "普通发票" << "作废" << QString() << false
                                        << QStringList{"00000002"}
                                        << "共1张发票（其中作废1张，未计入金额）　　不含税总额：0.00　　总税额："
                                           "0.00　　总金额：0.00"
                                        << QString(); // one row: 选中合计 is for several
        QTest::newRow("专用发票 in February")
            << "专用发票" << "全部" << QString() << true << QStringList{"00000009", "00000003"}
            << "共2张发票　　不含税总额：123456790012.34　　总税额：20987654302.10　　总金额：144444444314.44"
            << "选中合计：2张　不含税总额：123456790012.34　总税额：20987654302.10　总金额：144444444314.44";
        // The buyer text narrows the kind's list further to 丙_公司's invoice.
        QTest::newRow("普通发票 of a buyer") << "普通发票" << "全部" << "丙" << false << QStringList{"00000010"}
                                             << "共1张发票　　不含税总额：1000.00　　总税额：170.00　　总金额：1170.00"
                                             << QString();
    }
    void kindFilterNarrowsWithTheOtherConditions() {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, buyer);
        QFETCH(bool, february);
        QFETCH(QStringList, expected);
        QFETCH(QString, summary);
        QFETCH(QString, selected);
        QVERIFY(VoidStore(m_f->db())
                    .markVoided({QStringLiteral("00000002"), QStringLiteral("打印错误"), QStringLiteral("admin"),
                                 QStringLiteral("pc1"), QDateTime(QDate(2026, 2, 2), QTime(9, 30))})
                    .ok());
        QSqlQuery q(m_f->db().connection());
        QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 票种 = '普通发票' WHERE 发票号 IN ('00000002', '00000010')")));
        QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 票种 = '' WHERE 发票号 = '00000001'")));
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        auto* filter = control<QComboBox>(&w, "票种筛选");
        QCOMPARE(comboTexts(filter), QStringList({"全部", "专用发票", "普通发票"}));
        filter->setCurrentText(kind);
        control<QComboBox>(&w, "状态")->setCurrentText(status);
        control<QLineEdit>(&w, "购货单位")->setText(buyer);
        if (february) {
            control<QCheckBox>(&w, "Check2")->click();
            control<QDateEdit>(&w, "StartTime")->setDate(QDate(2026, 2, 1));
            control<QDateEdit>(&w, "OverTime")->setDate(QDate(2026, 2, 28));
        }
        click(&w, "Command2");
        QTreeView* list = invoices(&w);
        QCOMPARE(column(list), expected);
        QTRY_COMPARE(control<QLabel>(&w, "Label6")->text(), summary);
        // Every listed row is selected, so 选中合计 should equal the list's own sums, or stay empty
        // when one row is listed.
        list->selectAll();
        QCOMPARE(control<QLabel>(&w, "选中合计")->text(), selected);
        QVERIFY(messages().isEmpty());
    }

    // The filter is reached from the keyboard: Alt+K, which no other control of the window answers,
    // puts the focus on it.
    void kindFilterTakesAltK() {
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* filter = control<QComboBox>(&w, "票种筛选");
        QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), filter);
        // Down from 全部 moves to the next entry, 专用发票.
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(filter->currentText(), QStringLiteral("专用发票"));
    }

    // centsText turns a count of cents into text with two decimals and a sign.
    void centsText_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("cents only") << qint64(5) << "0.05";
        QTest::newRow("negative") << qint64(-5) << "-0.05";
        // More digits than a double can hold exactly, so every digit here shows the text is built
        // from the integer.
        QTest::newRow("beyond a double's cents") << qint64(1234567890123456789) << "12345678901234567.89";
        // The most negative qint64, which has no positive counterpart, still gives all of its
        // digits.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void centsText() {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(listsummary::centsText(cents), text);
    }

    // Export writes the listed invoices and their lines in the list's current order. A chosen name
    // without an extension gets .xlsx added.
    void exportWritesTheListedInvoicesInTheirOrder() {
        BrowserSetup setup;
        setup.exportFolder = m_f->folder();
        IssuedInvoiceBrowser w(m_f->db(), setup);
        typeText(field(&w, "购货单位"), QStringLiteral("甲"));
        click(&w, "Command2");
        // After filtering by buyer 甲 and sorting by 总金额 ascending: 0.11, 1170, then
        // 144,444,443,144.44, which is the order the sheet must keep.
        invoices(&w)->header()->setSortIndicator(6, Qt::AscendingOrder);
        const QString chosen = m_f->path(QStringLiteral("导出"));
        m_f->dialogs().answerSaveFile(chosen);
        click(&w, "Command4");
        const QString written = chosen + QStringLiteral(".xlsx");
        QCOMPARE(
            messages(),
            QStringList{
                QStringLiteral("已导出3张发票、1行商品明细到“%1”。").arg(QDir::toNativeSeparators(written))});
        QCOMPARE(readback::firstColumn(written, "主信息"), QStringList({"00000001", "00000009", "00000003"}));
        // Of the three, only 00000003 has a line.
        QCOMPARE(readback::firstColumn(written, "开出商品明细"), QStringList({"00000003"}));

        // An empty answer is a cancelled chooser: no message is added, so the count stays one.
        m_f->dialogs().answerSaveFile(QString()); // the chooser cancelled: nothing happens
        click(&w, "Command4");
        QCOMPARE(messages().size(), 1);
    }

    // 打印所选发票 (Ctrl+P) prints the selected invoices in the list's order as one document; without a
    // printer it offers a PDF.
    void printsTheSelectionAsOneDocument() {
        // The seed templates are copied into the data folder's 默认模板, where printing looks for them
        // through setup.dataFolder.
        QDir(m_f->folder()).mkdir(QStringLiteral("默认模板"));
        for (const QString& file : QDir(seedTemplateFolder()).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(seedTemplateFolder()).filePath(file),
                                m_f->path(QStringLiteral("默认模板/") + file)));
        BrowserSetup setup;
        setup.dataFolder = m_f->folder();
        // No printers installed, so printing offers to save a PDF instead, and that question is
        // answered yes.
        setup.printers.installedPrinters = [] { return QStringList(); };
        IssuedInvoiceBrowser w(m_f->db(), setup);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeView* list = invoices(&w);
        clickRow(list, 3); // 00000002
        // 00000002 and then 00000010 are selected, yet 00000010, higher in the list, is printed
        // first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(list, 0)); // 00000010
        const QString pdf = m_f->path(QStringLiteral("所选发票.pdf"));
        m_f->dialogs().answerQuestion(true, Dialogs::Default::Yes);
        m_f->dialogs().answerSaveFile(pdf);
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("已打印2张发票。"));
        QCOMPARE(m_f->dialogs().texts().at(1), QStringLiteral("没有找到可用的打印机，是否将发票保存为PDF文件？"));
        // The PDF's pages are checked only where pdftotext exists; the printing and its messages
        // are checked in any case.
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        QVERIFY2(pdftools::info(pdf).contains(QStringLiteral("Pages:           2")), qPrintable(pdftools::info(pdf)));
        QVERIFY(pdftools::pageText(pdf, 1).contains(QStringLiteral("00000010")));
        QVERIFY(pdftools::pageText(pdf, 2).contains(QStringLiteral("00000002")));
        QVERIFY(!pdftools::pageText(pdf, 2).contains(QStringLiteral("00000010")));
    }

    // Another workstation (or a command beside this one) saves or deletes: the list shows it within
    // two seconds, the operator's row still selected with its lines, or none when it was deleted.
    void changesMadeElsewhereShowKeepingTheSelectedInvoice_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("one saved above") << "save" << (QStringList{"00000050"} + kAll) << "00000003";
        QTest::newRow("the selected deleted")
            << "delete" << QStringList({"00000010", "00000009", "00000002", "00000001"}) << "";
    }
    void changesMadeElsewhereShowKeepingTheSelectedInvoice() {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        QFETCH(QString, selected);
        IssuedInvoiceBrowser w(m_f->db(), BrowserSetup());
        w.show();
        // Row 2 is 00000003.
        clickRow(invoices(&w), 2);
        QCOMPARE(selectedNumber(invoices(&w)), QStringLiteral("00000003"));

        auto elsewhere = Database::open(m_f->db().description());
        QVERIFY(elsewhere.ok());
        if (change == u"save")
            invoicefixture::addInvoice(**elsewhere,
                                       invoicefixture::header("00000050", "2026-05-01", 1, {"1", "0", "1"}));
        else
            QVERIFY(InvoiceStore(**elsewhere).remove(QStringLiteral("00000003")).ok());

        // Two seconds is as long as the list may take to notice.
        QTRY_COMPARE_WITH_TIMEOUT(column(invoices(&w)), listed, 2000);
        QCOMPARE(selectedNumber(invoices(&w)), selected);
        // The selected invoice keeps its lines shown, and when it was the one deleted, nothing is
        // selected and no lines are shown.
        QCOMPARE(column(lines(&w), 1), selected.isEmpty() ? QStringList() : QStringList{selected});
    }

    // The import hook stores an invoice and returns true, and the browser then lists it at the
    // top. Setting the hook is also what enables Command3.
    void importReadsTheListAgain() {
        BrowserSetup setup;
        setup.importInvoices = [this](QWidget*) {
            invoicefixture::addInvoice(m_f->db(),
                                       invoicefixture::header("00000050", "2026-05-01", 1, {"1", "0", "1"}));
            return true;
        };
        IssuedInvoiceBrowser w(m_f->db(), setup);
        click(&w, "Command3");
        QCOMPARE(column(invoices(&w)), QStringList{"00000050"} + kAll);
    }
};

// QTEST_MAIN rather than the GUI-less variant, because these tests build and show widgets.
QTEST_MAIN(TestBrowserWindow)
#include "test_browserwindow.moc"
