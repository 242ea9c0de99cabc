// The backup window's 迁移到服务器数据库: what it says without a server, and, on the test cluster,
// a data folder's DataBase.mdb moved onto the server with the window's own words for every outcome.

#include "../support/testdatabase.h"
#include "../support/windowtest.h"
#include "backupfixture.h"
#include "exchange/backupdialog.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>

using namespace backupfixture;
using windowtest::click;
using windowtest::control;
using windowtest::field;

namespace {

// Paths are compared in the platform's native form, because the address field and the window's
// messages show them with native separators.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A server database as the window's first start leaves it: the schema and one account.
std::shared_ptr<Database> startedServer() {
    // If the fresh server database cannot be opened, qFatal ends the whole test run, since none of
    // the server tests can go on without it.
    auto db = Database::open(testserver::freshDatabase());
    if (!db)
        qFatal("%s", qPrintable(db.error()));
    // Inserting this account also writes the one log row that migrationMovesTheFileOntoTheServer
    // expects, ending in "|账户|服务器上的账户|新增账户", before anything is migrated.
    UserStore(**db).insert(User{0, QStringLiteral("服务器上的账户"), QStringLiteral("hash")});
    return *db;
}

// 时间|账户|工作站|操作|对象|内容 of each log row, in order of entry.
QStringList logOf(const Database& db) {
    // Ordering by ID keeps the rows in entry order. The time column is part of each string, so two
    // logs compare equal only if copied rows kept their original times. An empty log gives an
    // empty list.
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT 时间, 账户, 工作站, 操作, 对象, 内容 FROM 操作日志 ORDER BY ID")))
        qFatal("log unreadable");
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << q.value(c).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each slot builds its own BackupDialog, and the server slots skip unless testOnServer() finds the
// test cluster.
class TestMigrationEntry : public QObject {
    Q_OBJECT

private slots:
    // The window is given the local file database, so there is no server to migrate to. The hint
    // names the settings to write, and the address field and both buttons stay disabled.
    void onTheLocalFileTheEntrySaysToSetTheServerFirst() {
        Home home;
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        QCOMPARE(control<QGroupBox>(&window, QStringLiteral("Frame3"))->title(),
                 QStringLiteral("迁移到服务器数据库"));
        QCOMPARE(
            control<QLabel>(&window, QStringLiteral("MigrateHint"))->text(),
            QStringLiteral("当前使用的是本机数据库文件，尚未设置服务器数据库。要迁移，请先在数据文件夹的 "
                           "hemlun.ini 中设置 [database] 一节（backend=postgresql 及服务器的地址、数据库名和"
                           "用户名，见说明文件中的“多台电脑共用一个数据库”），然后重新启动本软件。"));
        QCOMPARE(control<QPushButton>(&window, QStringLiteral("Command6"))->text(),
                 QStringLiteral("迁移到服务器数据库"));
        for (const char* name : {"MigrateAddress", "Command5", "Command6"})
            QVERIFY(!control<QWidget>(&window, QLatin1String(name))->isEnabled());
    }

    // The workstation's own DataBase.mdb is proposed; the accounts made on the server give way to
    // the file's; a second migration finds the server holding data.
    void migrationMovesTheFileOntoTheServer() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        Home home;
        // A local account gives the file an account of its own, so the table comparison below
        // shows that the server's account was replaced rather than kept.
        QVERIFY(UserStore(*home.db).insert(User{0, QStringLiteral("本机账户"), QStringLiteral("h")}).ok());
        const auto server = startedServer();
        BackupDialog window(*server, home.path(), QStringLiteral("1.0"));
        QCOMPARE(field(&window, QStringLiteral("MigrateAddress"))->text(), native(home.path()));
        // The server's own description is expected word for word in the hint and in both dialog
        // texts.
        const QString where = server->description().where();
        QCOMPARE(control<QLabel>(&window, QStringLiteral("MigrateHint"))->text(),
                 QStringLiteral("把数据文件夹中的 DataBase.mdb 复制到服务器数据库（%1）。"
                                "服务器数据库中须尚无发票、单位和商品等数据。")
                     .arg(where));

        const QStringList serverLog = logOf(*server);
        QCOMPARE(serverLog.size(), 1);
        QVERIFY2(serverLog.first().endsWith(QStringLiteral("|账户|服务器上的账户|新增账户")), qPrintable(serverLog.first()));

        // The scripted dialog answers the confirmation with Yes. texts() then holds every shown
        // text in order: here the question, followed by the completion notice.
        ScriptedDialogs dialogs;
        dialogs.answerQuestion(true, Dialogs::Default::Yes);
        click(&window, QStringLiteral("Command6"));
        QCOMPARE(dialogs.texts(),
                 (QStringList{QStringLiteral("将把“%1”中的数据库复制到服务器数据库（%2）。\n"
                                             "服务器上现有的账户将由该数据库中的账户代替。是否继续？")
                                  .arg(native(home.path()), where),
                              QStringLiteral("迁移完成：已将“%1”中的数据复制到服务器数据库（%2），"
                                             "行数和金额合计核对无误。\n请重启软件。")
                                  .arg(native(home.path()), where)}));
        QMap<QString, QStringList> onServer = rowsOf(*server);
        QMap<QString, QStringList> inFile = rowsOf(*home.db);
        // The log is merged rather than copied, so it is left out of the table-by-table comparison
        // and checked on its own below.
        onServer.remove(QStringLiteral("操作日志"));
        inFile.remove(QStringLiteral("操作日志"));
        QCOMPARE(onServer, inFile);
        // A log is a record: the server's rows stay, the file's follow them as they were, and the
        // copy is a row of its own.
        const QStringList log = logOf(*server);
        // For example, with one server row and three file rows, the server log ends with five
        // rows: the server row, the three file rows unchanged, and then the migration entry naming
        // the file with the operation 导入.
        QCOMPARE(log.mid(0, log.size() - 1), serverLog + logOf(*home.db));
        QVERIFY2(log.last().endsWith(QStringLiteral("|导入|%1|迁移到服务器数据库")
                                         .arg(native(home.path(datafolder::kDatabaseFile)))),
                 qPrintable(log.last()));
        QVERIFY(window.restored());

        // The server now holds the file's data, so the second run is refused and its last message
        // says the server was left unchanged.
        dialogs.clearShown();
        dialogs.answerQuestion(true);
        click(&window, QStringLiteral("Command6"));
        QCOMPARE(dialogs.lastText(),
                 QStringLiteral("目标数据库不是空的（数据表“主信息”中已有2行），未复制任何数据。\n"
                                "服务器数据库未作任何改动。"));
        QCOMPARE(dialogs.finish(), QString());
    }

    // Each expected text starts with "i|" or "c|" for an information or a critical icon, matching
    // the prefix built from the shown dialog. "{folder}" and "{file}" are filled in with the
    // folder actually used.
    void refusalsAndFailuresLeaveTheServerAsItWas_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("said");
        QTest::newRow("no database") << "none"
                                     << QStringLiteral("i|文件夹“{folder}”中没有数据库文件 DataBase.mdb。");
        QTest::newRow("not a database") << "junk" << QStringLiteral("i|“{file}”不是本软件的数据库。");
        // Only the start of this message is fixed, because the part after "第1行：" comes from the
        // server's refusal.
        QTest::newRow("a value the server cannot take")
            << "text in a number column" << QStringLiteral("c|迁移失败：数据表“开出商品明细”第1行：");
    }
    void refusalsAndFailuresLeaveTheServerAsItWas() {
        QFETCH(QString, source);
        QFETCH(QString, said);
        if (!testOnServer())
            QSKIP("needs the test cluster");
        Home home;
        // A second folder that starts empty. For "none" it is used as is; for "junk" it receives a
        // 4096-byte DataBase.mdb made only of 'x' bytes.
        QTemporaryDir other;
        QString folder = home.path();
        if (source == QLatin1String("none"))
            folder = other.path();
        if (source == QLatin1String("junk")) {
            folder = other.path();
            writeFile(other.filePath(datafolder::kDatabaseFile), QByteArray(4096, 'x'));
        }
        // In this case the home folder's own file is used, after its price column is set to text
        // that the server's number column cannot take.
        if (source == QLatin1String("text in a number column"))
            QVERIFY(QSqlQuery(home.db->connection())
                        .exec(QStringLiteral("UPDATE 开出商品明细 SET 单价 = '一百'")));
        const auto server = startedServer();
        const QMap<QString, QStringList> before = rowsOf(*server);
        BackupDialog window(*server, home.path(), QStringLiteral("1.0"));
        // Overwriting the address makes the migration read from the chosen folder instead of the
        // home folder the window proposes.
        field(&window, QStringLiteral("MigrateAddress"))->setText(native(folder));

        ScriptedDialogs dialogs;
        dialogs.answerQuestion(true);
        click(&window, QStringLiteral("Command6"));
        // The outcome is the last dialog shown; the confirmation, when there is one, comes before
        // it.
        const ScriptedDialogs::Shown shown = dialogs.shown().last();
        const QString text = QLatin1String(shown.icon == Dialogs::Icon::Critical ? "c|" : "i|") + shown.text;
        const QString expected =
            QString(said)
                .replace(QLatin1String("{folder}"), native(folder))
                .replace(QLatin1String("{file}"), native(QDir(folder).filePath(datafolder::kDatabaseFile)));
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n服务器数据库未作任何改动。")), qPrintable(text));
        // The server's rows must equal the snapshot taken before the window opened, and the window
        // must not report a restore.
        QCOMPARE(rowsOf(*server), before);
        QVERIFY(!window.restored());
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestMigrationEntry)
#include "test_migrationentry.moc"
