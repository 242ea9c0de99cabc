// The import windows as the operator drives them: choosing a file, the preview, the messages and
// the imported flag the opener reloads by.

#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "exchange/importdialog.h"
#include "exchange/importtemplate.h"
#include "ui/scripteddialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

using exchange::ImportKind;
using namespace windowtest;

namespace {

// Builds the same path as the command test: the exchange folder under HEMLUN_TEST_DATA plus the
// given name.
QString fixture(const QString& name) {
    return QStringLiteral(HEMLUN_TEST_DATA "/exchange/") + name;
}

// Reader options whose program is the sheet reader named by the build's HEMLUN_SHEET_PROGRAM
// macro.
sheet::ReaderOptions reader() {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    return options;
}

// The message boxes shown, choosers left out.
QStringList messages(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const ScriptedDialogs::Shown& shown : dialogs.shown()) {
        // Keeps only the Message entries, in the order shown() lists them, so file choosers
        // answered along the way do not count.
        if (shown.kind == ScriptedDialogs::Kind::Message)
            texts << shown.text;
    }
    return texts;
}

int count(const Database& db, const QString& table) {
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    // Gives -1 when the query returns no row, so a failed query is not mistaken for an empty
    // table.
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestImportDialog : public QObject {
    Q_OBJECT

private slots:
    void namesAndCaptions() {
        TestFixture f;
        const auto& db = f.database();
        // The names are indexed by the integer cast to ImportKind, so they follow the kinds 0 to 3
        // in order. Each window's object name and title must both equal its entry.
        const QStringList names{"购货单位导入", "销货单位导入", "商品信息导入", "已开发票导入"};
        for (int kind = 0; kind < 4; ++kind) {
            ImportDialog window(ImportKind(kind), *db, f.folder(), reader());
            QCOMPARE(window.objectName(), names.at(kind));
            QCOMPARE(window.windowTitle(), names.at(kind));
            QCOMPARE(control<QPushButton>(&window, "Command1")->text(), QStringLiteral("<<"));
            QCOMPARE(control<QPushButton>(&window, "Command2")->text(), QStringLiteral("导入数据"));
            QVERIFY(field(&window, "Text1")->text().isEmpty());
        }
    }

    void chooserKeepsTextOnCancelAndWrongType() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Buyers, *db, f.folder(), reader());
        field(&window, "Text1")->setText(QStringLiteral("earlier.xls"));
        // Two chooser answers are queued, one for each click of Command1: an empty one, which acts
        // as a cancel, and a .csv path. Neither may replace "earlier.xls", and only the .csv one
        // may produce a message, with no icon.
        dialogs.answerOpenFile(QString());
        dialogs.answerOpenFile(QStringLiteral("/tmp/buyers.csv"));
        click(&window, "Command1");
        click(&window, "Command1");
        QCOMPARE(field(&window, "Text1")->text(), QStringLiteral("earlier.xls"));
        QCOMPARE(messages(dialogs), QStringList{QStringLiteral("请使用XLS或XLSX格式导入！")});
        QCOMPARE(dialogs.shown().last().icon, Dialogs::Icon::None);
        QCOMPARE(dialogs.finish(), QString());
    }

    void previewThenImport() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Buyers, *db, f.folder(), reader());
        dialogs.answerOpenFile(fixture(QStringLiteral("DATA.XLS"))); // upper-case extension is taken
        click(&window, "Command1");
        QCOMPARE(field(&window, "Text1")->text(), fixture(QStringLiteral("DATA.XLS")));
        const auto* preview = control<QTableWidget>(&window, "预览");
        // Choosing the file fills the preview with 3 rows and headers such as "G_名称", and the
        // caption counts Sheet1's 3 rows. Previewing alone must leave imported() false.
        QCOMPARE(preview->rowCount(), 3);
        QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("G_名称"));
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("南京青禾文具有限公司"));
        QVERIFY(
            control<QLabel>(&window, "预览说明")->text().contains(QStringLiteral("工作表“Sheet1”共 3 行")));
        QVERIFY(!window.imported());

        // The last question names the file and what it holds; Enter (否) writes nothing.
        dialogs.answerQuestion(false, Dialogs::Default::No);
        click(&window, "Command2");
        // The question uses only the file name, "DATA.XLS" without its folder, followed by the
        // preview's summary of the sheet.
        QCOMPARE(dialogs.lastText(),
                 QStringLiteral("将从“DATA.XLS”导入：工作表“Sheet1”共 3 行。\n导入后不能撤销，是否导入？"));
        QCOMPARE(messages(dialogs), QStringList());
        QVERIFY(!window.imported());
        // The refused question must write nothing: no message is shown and the 购货单位 table stays
        // empty.
        QCOMPARE(count(*db, QStringLiteral("购货单位")), 0);

        // Agreeing this time writes the 3 previewed rows, and imported() turns true, which is the
        // flag the opener reloads by.
        dialogs.answerQuestion(true);
        click(&window, "Command2");
        QCOMPARE(messages(dialogs), QStringList{QStringLiteral("成功写入数据：3")});
        QVERIFY(window.imported());
        QCOMPARE(dialogs.finish(), QString());
    }

    // The workbook is read once: what the preview showed is written, even when the file has been
    // replaced since.
    void previewedRowsAreTheImportedRows() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Buyers, *db, f.folder(), reader());
        // The workbook is copied into the fixture folder so it can be overwritten. It is removed
        // first because QFile::copy does not replace an existing file.
        const QString file = f.path(QStringLiteral("changing.xls"));
        QFile::remove(file);
        QVERIFY(QFile::copy(fixture(QStringLiteral("DATA.XLS")), file));
        dialogs.answerOpenFile(file);
        click(&window, "Command1");
        QCOMPARE(control<QTableWidget>(&window, "预览")->rowCount(), 3);
        // After the preview the file is overwritten with plain text. The import must still write 3
        // rows, so it uses the rows read for the preview rather than reading the file again.
        QFile replaced(file);
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write("no longer a workbook");
        replaced.close();
        dialogs.answerQuestion(true);
        click(&window, "Command2");
        QCOMPARE(messages(dialogs), QStringList{QStringLiteral("成功写入数据：3")});
        QVERIFY(window.imported());
        QCOMPARE(dialogs.finish(), QString());
    }

    // A reader that does not finish: the window stays live, 取消 in the progress window stops the
    // reading at once, and nothing is shown or written.
    void readingCanBeCancelled_data() {
        QTest::addColumn<bool>("importing"); // 导入数据 without a preview first, or choosing the file
        QTest::newRow("preview") << false;
        QTest::newRow("import") << true;
    }

    void readingCanBeCancelled() {
#ifndef Q_OS_UNIX
        // The stuck reader is a /bin/sh script, so the test is skipped on platforms that are not
        // Unix.
        QSKIP("the stuck reader is a shell script");
#else
        QFETCH(bool, importing);
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        const QString stuck = f.path(QStringLiteral("stuck-reader.sh"));
        QFile script(stuck);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // With exec, the reader process becomes a 20-second sleep. Owner read, write and execute
        // permissions let it be started as the program.
        script.write("#!/bin/sh\nexec sleep 20\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        sheet::ReaderOptions stuckReader;
        stuckReader.program = stuck;
        ImportDialog window(ImportKind::Buyers, *db, f.folder(), stuckReader);
        window.show();
        bool progressShown = false;
        QTimer canceller;
        // Every 100 ms the timer looks for a visible QProgressDialog under the window and clicks
        // its 取消 button. Because click() is synchronous, the timer can only fire if the window
        // keeps running events while it waits for the reader. progressShown records that the
        // progress window appeared at least once.
        connect(&canceller, &QTimer::timeout, &window, [&] {
            if (auto* progress = window.findChild<QProgressDialog*>(); progress && progress->isVisible()) {
                progressShown = true;
                const auto buttons = progress->findChildren<QPushButton*>();
                for (QPushButton* button : buttons) {
                    if (button->text() == QStringLiteral("取消"))
                        button->click();
                }
            }
        });
        canceller.start(100);
        QElapsedTimer took;
        took.start();
        // The import case fills Text1 directly and clicks 导入数据 with no preview. The preview case
        // goes through the chooser instead.
        if (importing) {
            field(&window, "Text1")->setText(fixture(QStringLiteral("DATA.XLS")));
            click(&window, "Command2");
        } else {
            dialogs.answerOpenFile(fixture(QStringLiteral("DATA.XLS")));
            click(&window, "Command1");
            // A cancelled preview shows "已取消读取。" and an empty table.
            QCOMPARE(control<QLabel>(&window, "预览说明")->text(), QStringLiteral("已取消读取。"));
            QCOMPARE(control<QTableWidget>(&window, "预览")->rowCount(), 0);
        }
        QVERIFY(progressShown);
        // The limit of 10 seconds is half the script's 20-second sleep, so the test only passes if
        // cancelling stops the wait early. The elapsed time is printed if it fails.
        QVERIFY2(took.elapsed() < 10'000, qPrintable(QString::number(took.elapsed())));
        // Cancelling is silent: no message box appears and the imported flag stays false.
        QCOMPARE(messages(dialogs), QStringList());
        QVERIFY(!window.imported());
        QCOMPARE(dialogs.finish(), QString());
#endif
    }

    // Numbers that fail the taxpayer-number check are named under the preview and imported as they are.
    void taxNumberWarningInPreview() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Buyers, *db, f.folder(), reader());
        // The warning label starts hidden and only appears once a preview finds a number that
        // fails the check.
        auto* warning = control<QLabel>(&window, "识别号提示");
        QVERIFY(warning->isHidden());
        dialogs.answerOpenFile(fixture(QStringLiteral("DATA.XLS")));
        click(&window, "Command1");
        QVERIFY(!warning->isHidden());
        // The label cites 第4行 for the value "12", and preview index 2 carries the tooltip for it.
        // So the row numbers in the label run two higher than the preview's row indexes.
        QCOMPARE(warning->text(), QStringLiteral("纳税人识别号校验位不正确，请核对：第4行“12”"));
        const auto* preview = control<QTableWidget>(&window, "预览");
        QCOMPARE(preview->item(2, 1)->toolTip(), QStringLiteral("纳税人识别号校验位不正确，请核对"));
        QCOMPARE(preview->item(0, 1)->toolTip(), QString()); // 15 digits: an older number
        dialogs.answerQuestion(true);
        click(&window, "Command2");
        // Warned numbers are not refused: all 3 rows are still written.
        QCOMPARE(messages(dialogs), QStringList{QStringLiteral("成功写入数据：3")});

        // For goods, setting Text1 and emitting editingFinished loads the preview without the
        // chooser. The tax-number warning must stay hidden for this kind.
        ImportDialog goods(ImportKind::Goods, *db, f.folder(), reader());
        field(&goods, "Text1")->setText(fixture(QStringLiteral("goods.xls")));
        emit field(&goods, "Text1")->editingFinished();
        QVERIFY(control<QLabel>(&goods, "识别号提示")->isHidden());
        QCOMPARE(dialogs.finish(), QString());
    }

    void invoiceImportTellsBothSheets() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Invoices, *db, f.folder(), reader());
        field(&window, "Text1")->setText(fixture(QStringLiteral("invoices.xlsx")));
        dialogs.answerQuestion(true);
        click(&window, "Command2");
        // An invoice import reports each sheet separately, with the main invoices (2) first and
        // the issued goods lines (1) after.
        QCOMPARE(messages(dialogs), (QStringList{QStringLiteral("成功写入主发票数据：2"),
                                                 QStringLiteral("成功写入开出商品明细数据：1")}));
        QVERIFY(window.imported());
    }

    // The template a window offers imports again, with nothing in it.
    void templateImportsAgain() {
        TestFixture f;
        const auto& db = f.database();
        // Each pass declares its own ScriptedDialogs and checks only the last message, so earlier
        // messages in the list do not affect the checks.
        for (const ImportKind kind : {ImportKind::Sellers, ImportKind::Invoices}) {
            ScriptedDialogs dialogs;
            ImportDialog window(kind, *db, f.folder(), reader());
            // The template is saved under importTemplateName(kind) in the fixture folder, and the
            // confirmation quotes the full path. Importing it back writes 0 rows. For invoices the
            // last message is the lines count.
            const QString path = f.path(exchange::importTemplateName(kind));
            dialogs.answerSaveFile(path);
            click(&window, "下载导入模板");
            QCOMPARE(messages(dialogs).last(), QStringLiteral("导入模板已保存：") + path);
            field(&window, "Text1")->setText(path);
            dialogs.answerQuestion(true);
            click(&window, "Command2");
            QCOMPARE(messages(dialogs).last(), kind == ImportKind::Invoices
                                                   ? QStringLiteral("成功写入开出商品明细数据：0")
                                                   : QStringLiteral("成功写入数据：0"));
        }
    }

    void failuresLeaveTheFlag() {
        TestFixture f;
        const auto& db = f.database();
        ScriptedDialogs& dialogs = f.dialogs();
        ImportDialog window(ImportKind::Goods, *db, f.folder(), reader());
        // The first click, with Text1 empty, asks for a file. The second gives the bad-row error,
        // naming the sheet, row 3, column D with its header 含税单价, and the value "abc". Neither
        // click may set imported().
        click(&window, "Command2");
        field(&window, "Text1")->setText(fixture(QStringLiteral("goods-bad-row.xlsx")));
        click(&window, "Command2");
        QCOMPARE(messages(dialogs).size(), 2);
        QCOMPARE(messages(dialogs).at(0), QStringLiteral("请选择需要导入的数据！"));
        QCOMPARE(messages(dialogs).at(1),
                 QStringLiteral("有错误发生！\n工作表“Sheet1”第 3 行 D 列（含税单价）：“abc”不是数字"));
        QVERIFY(!window.imported());
    }
};

QTEST_MAIN(TestImportDialog)
#include "test_importdialog.moc"
