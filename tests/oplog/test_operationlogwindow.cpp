// The window 操作日志 and an invoice's 操作记录: the rows newest first under the filters, counted apart,
// and one invoice's rows oldest first.
#include "oplog/invoicehistorydialog.h"
#include "oplog/operationlogwindow.h"

#include "../support/testfixture.h"
#include "../support/windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Collects the display text of every row in one column, top to bottom, so a single comparison
// checks both which rows are shown and their order; an empty model gives an empty list.
QStringList column(const QAbstractItemModel* model, int column) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

} // namespace

// Each test gets a fresh fixture holding the same four log rows, and cleanup checks that no dialog
// problem was left behind.
class TestOperationLogWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFixture> f;

private slots:
    void init() {
        // A new fixture per test means a query in one test cannot see rows inserted or changed by
        // another.
        f = std::make_unique<TestFixture>();
        QSqlQuery q(f->db().connection());
        // The four rows span two accounts, two invoices, three days and three actions, so each
        // filter in the data table drops at least one row; they go in oldest first, so
        // newest-first results reverse this order.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES "
            "('2026-03-01 09:00:00', '张三', 'pc1', '新增', '00000001', ''), "
            "('2026-03-01 09:05:00', '张三', 'pc1', '修改', '00000001', '开票日期：2026-03-01→2026-03-02'), "
            "('2026-03-02 10:00:00', '李四', 'pc2', '打印', '00000001', '打印机：HP-1'), "
            "('2026-03-03 08:00:00', '李四', 'pc2', '新增', '00000002', '')")));
    }
    void cleanup() {
        // The test fails when finish() reports anything, and that report becomes the failure
        // message.
        QVERIFY2(f->dialogs().finish().isEmpty(), qPrintable(f->dialogs().finish()));
        // The fixture is reset only after the check.
        f.reset();
    }

    // 全部 in a combo box means that field does not filter; an empty 发票号 and an invalid start date
    // leave the invoice and date filters off.
    void rowsNewestFirstUnderTheFilters_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("all") << QStringLiteral("全部") << QStringLiteral("全部") << QString() << QDate() << QDate()
                             << QStringList{"2026-03-03 08:00:00", "2026-03-02 10:00:00", "2026-03-01 09:05:00",
                                            "2026-03-01 09:00:00"};
        // Only the two 新增 rows remain, on 03-03 and 03-01, still newest first.
        QTest::newRow("an action") << QStringLiteral("全部") << QStringLiteral("新增") << QString() << QDate()
                                   << QDate() << QStringList{"2026-03-03 08:00:00", "2026-03-01 09:00:00"};
        // The account combo is filled through setEditText, as if the name were typed, and 李四 has
        // the 03-03 and 03-02 rows.
        QTest::newRow("an account typed") << QStringLiteral("李四") << QStringLiteral("全部") << QString() << QDate()
                                          << QDate() << QStringList{"2026-03-03 08:00:00", "2026-03-02 10:00:00"};
        // Invoice 00000001 owns three of the four rows; only the 03-03 row for 00000002 drops out.
        QTest::newRow("an invoice") << QStringLiteral("全部") << QStringLiteral("全部") << QStringLiteral("00000001")
                                    << QDate() << QDate()
                                    << QStringList{"2026-03-02 10:00:00", "2026-03-01 09:05:00", "2026-03-01 09:00:00"};
        // The end date 03-02 still admits the row at 10:00 that day, so the period takes in the
        // whole end day, while 03-03 falls outside.
        QTest::newRow("a period") << QStringLiteral("全部") << QStringLiteral("全部") << QString()
                                  << QDate(2026, 3, 1) << QDate(2026, 3, 2)
                                  << QStringList{"2026-03-02 10:00:00", "2026-03-01 09:05:00", "2026-03-01 09:00:00"};
    }
    void rowsNewestFirstUnderTheFilters() {
        QFETCH(QString, account);
        QFETCH(QString, action);
        QFETCH(QString, number);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, times);
        OperationLogWindow w(f->db());
        w.show();
        windowtest::control<QComboBox>(&w, QStringLiteral("账户"))->setEditText(account);
        windowtest::control<QComboBox>(&w, QStringLiteral("操作"))->setCurrentText(action);
        windowtest::field(&w, QStringLiteral("发票号"))->setText(number);
        // The dates count only once 按日期 is checked, so the rows without a valid date leave the
        // period filter off.
        if (from.isValid()) {
            windowtest::control<QCheckBox>(&w, QStringLiteral("按日期"))->setChecked(true);
            windowtest::control<QDateEdit>(&w, QStringLiteral("开始日期"))->setDate(from);
            windowtest::control<QDateEdit>(&w, QStringLiteral("结束日期"))->setDate(to);
        }
        windowtest::click(&w, QStringLiteral("查询"));
        auto* list = windowtest::control<QTreeView>(&w, QStringLiteral("日志列表"));
        // QTRY_COMPARE polls until the label matches or times out, so the test does not need
        // results the instant 查询 is clicked; with four rows the label reads 共4条记录.
        QTRY_COMPARE(windowtest::control<QLabel>(&w, QStringLiteral("合计"))->text(),
                     QStringLiteral("共%1条记录").arg(times.size()));
        // Column 0 is 时间, whose texts show the newest-first order.
        QCOMPARE(column(list->model(), 0), times);
    }

    // Neither show() nor 查询 is called here, so the list must already be filled when the window is
    // constructed.
    void aRowShowsEachField() {
        OperationLogWindow w(f->db());
        auto* list = windowtest::control<QTreeView>(&w, QStringLiteral("日志列表"));
        QStringList headers, cells;
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
            // Row 1 in newest-first order is the 03-02 打印 row, because row 0 is 03-03.
            cells << list->model()->index(1, c).data().toString();
        }
        QCOMPARE(headers, (QStringList{"时间", "账户", "工作站", "操作", "对象", "内容"}));
        QCOMPARE(cells, (QStringList{"2026-03-02 10:00:00", "李四", "pc2", "打印", "00000001", "打印机：HP-1"}));
    }

    void anInvoicesHistoryOldestFirst() {
        // The dialog lists only invoice 00000001, and load() must report success before any row is
        // read.
        InvoiceHistoryDialog history(f->db(), QStringLiteral("00000001"));
        QVERIFY(history.load());
        QCOMPARE(history.windowTitle(), QStringLiteral("操作记录 - 发票号00000001"));
        auto* rows = windowtest::control<QTreeWidget>(&history, QStringLiteral("操作记录"));
        QStringList actions;
        for (int r = 0; r < rows->topLevelItemCount(); ++r)
            actions << rows->topLevelItem(r)->text(3);
        QCOMPARE(actions, (QStringList{"新增", "修改", "打印"}));
        // Column 4 holds the content; row 1 is the 修改 row, whose content keeps the arrow text as
        // stored.
        QCOMPARE(rows->topLevelItem(1)->text(4), QStringLiteral("开票日期：2026-03-01→2026-03-02"));
    }
};

// QTEST_MAIN builds a full application object, which the widget windows under test need.
QTEST_MAIN(TestOperationLogWindow)
#include "test_operationlogwindow.moc"
