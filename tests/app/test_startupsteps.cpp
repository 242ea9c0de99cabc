/*
 * Tests the program's start-up steps: offering to put back or keep the data after a restore cut
 * short, removing temporaries that interrupted runs left behind, making sure some account can log
 * in, refusing a read-only database, naming repeated invoice numbers, and building the main window
 * title. Before each test, init gives it a fresh temporary folder, a database opened through the
 * start-up step itself and a ScriptedDialogs that holds prepared answers and records each message
 * shown. The same binary also serves as the child process of the interrupted-restore test: main
 * runs restoreChild when called with --restore-child and two paths.
 */
#include "../exchange/backupfixture.h"
#include "app/apptitles.h"
#include "app/startupsteps.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/restore.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/logstore.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "users/accounts.h"
#include "users/firstaccountdialog.h"
#include "users/passwordhash.h"

#include "../support/filebytes.h"
#include "../support/progresscancel.h"
#include "../support/windowtest.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <unistd.h>

using windowtest::control;
using windowtest::field;

namespace {

// The child process of the restore cut short: restores `source` into `dataFolder` and, once the
// database is replaced and the files are due, says so and waits to be killed.
int restoreChild(const QString& dataFolder, const QString& source) {
    // Opens the data folder's database file directly. If that fails the child exits with 1 before
    // printing anything, so the parent's wait for "cut" times out.
    auto db = Database::open(
        ConnectionDescription::sqliteFile(QDir(dataFolder).filePath(datafolder::kDatabaseFile)));
    if (!db)
        return 1;
    BackupJob r;
    r.dataFolder = dataFolder;
    r.folder = source;
    r.time = QDateTime::currentDateTime();
    // Set when the item last reported was the database file. The first report of any other item
    // after that one therefore means the database has already been replaced and the other files
    // are next.
    bool replacing = false;
    // Example: reports of DataBase.mdb and then 默认模板/x. The second call finds replacing set and a
    // different item, so it prints "cut", flushes so the line reaches the parent's pipe at once,
    // and sleeps until it is killed. A repeated report of DataBase.mdb only keeps the flag set.
    r.progress = [&replacing](const QString& item, qint64, qint64) {
        if (replacing && item != datafolder::kDatabaseFile) {
            std::printf("cut\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
        replacing = item == datafolder::kDatabaseFile;
        return true;
    };
    // Reached only when no item follows the database. The exit code reflects whether the restore
    // succeeded.
    return restore::run(**db, r).ok() ? 0 : 1;
}

} // namespace

class TestStartupSteps : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // The database sits inside the test's temporary folder, so resetting m_dir removes it.
    QString databasePath() const { return m_dir->filePath(QStringLiteral("DataBase.mdb")); }
    // Raw file bytes let a test prove that a step left the file exactly as it was.
    QByteArray databaseBytes() const { return filebytes::read(databasePath()); }
    void addRow(const QString& name, const QString& stored) {
        QVERIFY(UserStore(*m_db).insert(User{0, name, stored}).ok());
    }
    // Rows no login can ever match: clear text, empty, damaged, another algorithm, and a hash of
    // ours whose stored cost is beyond the program's limits.
    void addUnusableRows() {
        // A real hash whose memory cost is rewritten from 65536 to 1048576. Its format stays
        // valid, but the stored cost goes beyond the program's limits.
        QString overLimit = passwordhash::hash(QStringLiteral("pw")).value();
        overLimit.replace(QStringLiteral("m=65536"), QStringLiteral("m=1048576"));
        // Five rows in all, which is why the tests below expect question(5).
        addRow(QStringLiteral("明文"), QStringLiteral("secret"));
        addRow(QStringLiteral("空"), QString());
        addRow(QStringLiteral("损坏"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$broken"));
        addRow(QStringLiteral("其他算法"),
               QStringLiteral("$2y$10$abcdefghijklmnopqrstuuWcX0Z5d8gQ1PaH0pNl2sYVnBq8p6pK"));
        addRow(QStringLiteral("超限"), overLimit);
    }
    // The exact wording the step must show, with the number of unusable rows filled in.
    static QString question(int count) {
        return QStringLiteral("用户表中的 %1 个账户都无法登录：它们保存的密码不是本软件加密的格式"
                              "（可能是明文、已损坏或由其他程序写入）。\n\n是否创建新的登录用户？"
                              "原有账户将保留，并标记为不可用，不会被删除。")
            .arg(count);
    }
    // Runs the step with the first-account window filled in and saved by `fill`.
    startup::LoginStart runWithFirstAccount(const std::function<void(FirstAccountDialog*)>& fill) {
        // Stays Quit unless the step runs to the end while the window is open.
        startup::LoginStart result = startup::LoginStart::Quit;
        const bool shown = windowtest::withModal<FirstAccountDialog>(
            [&] { result = startup::ensureLoginPossible(*m_db); }, fill);
        // If the first-account window never appeared, the result is reported as Quit. A test
        // expecting LoggedIn then fails.
        return shown ? result : startup::LoginStart::Quit;
    }
    // The password and its confirmation match, so saving with CmdOK is expected to succeed.
    static void create(FirstAccountDialog* dialog) {
        field(dialog, QStringLiteral("用户名"))->setText(QStringLiteral("新管理员"));
        field(dialog, QStringLiteral("密码"))->setText(QStringLiteral("n3w-pass"));
        field(dialog, QStringLiteral("确认密码"))->setText(QStringLiteral("n3w-pass"));
        windowtest::click(dialog, QStringLiteral("CmdOK"));
    }

private slots:
    // Opens through startup::openDatabase, so every test starts from a database the start-up step
    // itself created.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = startup::openDatabase(databasePath());
        QVERIFY(m_db);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        // Fails the test if finish() reports anything.
        QCOMPARE(m_dialogs->finish(), QString());
        // Torn down in reverse order: the dialogs first, then the database, then the folder that
        // holds its file.
        m_dialogs.reset();
        m_db.reset();
        m_dir.reset();
    }

    // Killed after it replaced the database, a restore is offered at the next start: 是 puts the
    // data back as it was before it, 否 keeps what there is; either way it is not asked again.
    void aRestoreCutShortIsOfferedAtStart_data() {
        QTest::addColumn<bool>("putBack");
        QTest::newRow("put back") << true;
        QTest::newRow("keep") << false;
    }
    void aRestoreCutShortIsOfferedAtStart() {
        QFETCH(bool, putBack);
        using namespace backupfixture;
        Home home;
        QTemporaryDir out;
        BackupJob job;
        job.dataFolder = home.path();
        job.folder = out.filePath(QStringLiteral("Cdata"));
        job.time = QDateTime::currentDateTime();
        // Backs up the data folder into out/Cdata. Invoice 00000003 is added afterwards, so the
        // data before the restore differs from the backup.
        QVERIFY(backup::make(*home.db, job).ok());
        const auto backedUp = tableDump(home.db->path());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        const auto before = tableDump(home.db->path());
        // Closes this connection so the child can work on the same file.
        home.db.reset();

        QProcess child;
        // Runs this same test binary in child mode.
        child.start(QCoreApplication::applicationFilePath(), {"--restore-child", home.path(), job.folder});
        QVERIFY(child.waitForStarted());
        // Allows the child 20 seconds to reach the point after the database is replaced.
        QVERIFY(child.waitForReadyRead(20000));
        QCOMPARE(child.readLine(), QByteArray("cut\n"));
        // Killed while it sleeps, so the restore never reaches the remaining files.
        child.kill();
        child.waitForFinished();

        auto db = Database::open(ConnectionDescription::sqliteFile(home.path(datafolder::kDatabaseFile)));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The database already holds the backup's tables, which shows the cut came after the
        // database was replaced.
        QCOMPARE(tableDump(home.path(datafolder::kDatabaseFile)), backedUp);
        // A non-empty safety-copy path means the interrupted restore left a record that the next
        // start reads.
        const QString copy = restore::interruptedSafetyCopy(home.path());
        QVERIFY(!copy.isEmpty());

        // Answers the coming question with putBack; the dialog's default button is Yes.
        m_dialogs->answerQuestion(putBack, Dialogs::Default::Yes);
        startup::finishInterruptedRestore(**db, home.path(), QStringLiteral("1.0"));
        QCOMPARE(m_dialogs->shown().first().text,
                 QStringLiteral(
                     "上次的数据恢复没有完成，数据库和模板可能不一致。\n\n是否将数据恢复为恢复前的状态？"
                     "恢复前的数据保存在“%1”。选“否”则保留现在的数据。")
                     .arg(QDir::toNativeSeparators(copy)));
        // Yes brings back the data from before the restore, including invoice 00000003. No keeps
        // the restored backup.
        QCOMPARE(tableDump(home.path(datafolder::kDatabaseFile)), putBack ? before : backedUp);
        if (putBack)
            QVERIFY2(m_dialogs->lastText().startsWith(QStringLiteral("已恢复为恢复前的数据。")),
                     qPrintable(m_dialogs->lastText()));
        // The record is cleared either way, so the next start does not ask again.
        QCOMPARE(restore::interruptedSafetyCopy(home.path()), QString());
    }

    // 取消 while the data is put back, before the restore keeps the data as it is or once it is
    // about to replace the database, leaves every file as it was, says so, and the next start asks
    // again; 否 then forgets it.
    void aCancelledPutBackIsAskedAgain_data() {
        QTest::addColumn<QString>("heldAt");
        // heldAt is the item at which ProgressCancel presses cancel: the database inside the
        // safety copy, or the database in the data folder.
        QTest::newRow("keeping the data as it is") << QStringLiteral("恢复前数据/DataBase.mdb");
        QTest::newRow("replacing the database") << QStringLiteral("DataBase.mdb");
    }
    void aCancelledPutBackIsAskedAgain() {
        QFETCH(QString, heldAt);
        using namespace backupfixture;
        Home home;
        BackupJob job;
        job.dataFolder = home.path();
        // The safety copy lives in 恢复前数据 under a timestamped folder name.
        job.folder = home.path(QStringLiteral("恢复前数据/20261213-143005"));
        job.time = QDateTime::currentDateTime();
        QVERIFY(backup::make(*home.db, job).ok());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        // Records an interrupted restore without running a child process.
        QVERIFY(restore::rememberInterrupted(home.path(), job.folder).ok());
        // Hashes of every file in the data folder, used to prove the cancelled put-back changed
        // nothing.
        const auto before = folderHashes(home.path());
        const QString question =
            QStringLiteral(
                "上次的数据恢复没有完成，数据库和模板可能不一致。\n\n是否将数据恢复为恢复前的状态？"
                "恢复前的数据保存在“%1”。选“否”则保留现在的数据。")
                .arg(QDir::toNativeSeparators(job.folder));

        m_dialogs->answerQuestion(true, Dialogs::Default::Yes);
        {
            ProgressCancel cancel(heldAt);
            // The observer is installed only for this scope, so the cancel applies to this one
            // put-back.
            const backupprogress::ObservedSteps observed(cancel.observer());
            startup::finishInterruptedRestore(*home.db, home.path(), QStringLiteral("1.0"));
            QVERIFY(cancel.pressed());
            QCOMPARE(cancel.title, QStringLiteral("软件提示"));
            QVERIFY2(cancel.label.startsWith(QStringLiteral("正在恢复")), qPrintable(cancel.label));
        }
        // Two messages: the question, then the information that nothing was changed.
        QCOMPARE(m_dialogs->shown().size(), 2);
        QCOMPARE(m_dialogs->shown().at(0).text, question);
        QCOMPARE(m_dialogs->shown().at(1).icon, Dialogs::Icon::Information);
        QCOMPARE(
            m_dialogs->shown().at(1).text,
            QStringLiteral("恢复已取消，数据未作任何改动。\n恢复前的数据仍保存在“%1”，下次启动时会再次询问。")
                .arg(QDir::toNativeSeparators(job.folder)));
        QCOMPARE(folderHashes(home.path()), before);
        // The record survives, so the next start asks again.
        QCOMPARE(restore::interruptedSafetyCopy(home.path()), job.folder);

        m_dialogs->clearShown();
        // The second start answers No: the question is shown once more and the record is then
        // cleared.
        m_dialogs->answerQuestion(false, Dialogs::Default::Yes);
        startup::finishInterruptedRestore(*home.db, home.path(), QStringLiteral("1.0"));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().at(0).text, question);
        QCOMPARE(restore::interruptedSafetyCopy(home.path()), QString());
        QVERIFY(QFileInfo::exists(job.folder)); // the safety copy itself stays
    }

    // What runs cut short left is removed at start, known by the name only the program gives its
    // temporaries; the operator's files stay, whatever their names.
    void leftoversAreRemovedAtStart() {
        backupfixture::Home home;
        // Leftover names the program gives its temporaries: a .hemlun-tmp- prefix, or a .part- or
        // .old- suffix on a folder name. Where the leftover is a folder, the whole folder must go,
        // as the checks below show.
        const QStringList leftovers = {"默认模板/.hemlun-tmp-AbC123xY",
                                       "She/.hemlun-tmp-Qw12eRtY",
                                       ".hemlun-tmp-k9LmNoPq",
                                       ".hemlun-tmp-Xy12ZwAb/DataBase.mdb",
                                       "恢复前数据/20261213-143005.part-Ab12Cd/DataBase.mdb",
                                       "自动备份/20261213.old-1/DataBase.mdb"};
        // Look-alikes that must survive: other suffixes, letters in other cases, a .part with no
        // suffix after it, and ordinary files.
        const QStringList kept = {"默认模板/84.grf.backup", "默认模板/84.grf.BACKUP", "默认模板/84.grf.OLDONE",
                                  "默认模板/84.grf.AbC123", "hemlun.ini.Kept01", "报告.part",
                                  "默认模板/说明.txt", "恢复前数据/20261213-143005/备份说明.json"};
        for (const QString& file : leftovers + kept)
            backupfixture::writeFile(home.path(file), "x");

        startup::finishInterruptedRestore(*home.db, home.path(), QStringLiteral("1.0"));
        for (const QString& file : leftovers)
            QVERIFY2(!QFileInfo::exists(home.path(file)), qPrintable(file));
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral("恢复前数据/20261213-143005.part-Ab12Cd"))));
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral("自动备份/20261213.old-1"))));
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral(".hemlun-tmp-Xy12ZwAb"))));
        for (const QString& file : kept)
            QVERIFY2(QFileInfo::exists(home.path(file)), qPrintable(file));
        // The cleanup happens silently, without any message.
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void oneUsableAccountIsEnough() {
        addUnusableRows();
        // A single usable account among the five unusable rows is enough for Login, and no
        // question is shown.
        QVERIFY(UserStore(*m_db).insert(*accounts::make(QStringLiteral("张三"), QStringLiteral("pw"))).ok());
        QCOMPARE(startup::ensureLoginPossible(*m_db), startup::LoginStart::Login);
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // The account just made logs in at once: no login window asks for its password again.
    void emptyTableAsksForTheFirstAccount() {
        // With an empty table the first-account window appears straight away, with no question,
        // and the result is LoggedIn.
        QCOMPARE(runWithFirstAccount(&TestStartupSteps::create), startup::LoginStart::LoggedIn);
        QVERIFY(m_dialogs->shown().isEmpty());
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("新管理员"), QStringLiteral("n3w-pass")));
        // Nobody was logged in: the log names the account being made.
        const QVector<LogEntry> made = LogStore(*m_db).history(QStringLiteral("新管理员")).value();
        // Exactly one log entry, recorded under the new account's own name.
        QCOMPARE(made.size(), 1);
        QCOMPARE((QStringList{made[0].account, made[0].action, made[0].content}),
                 (QStringList{QStringLiteral("新管理员"), QStringLiteral("账户"), QStringLiteral("新增账户")}));
    }

    void noUsableAccountDeclinedChangesNothing() {
        addUnusableRows();
        const QByteArray before = databaseBytes();
        m_dialogs->answerQuestion(false);
        QCOMPARE(startup::ensureLoginPossible(*m_db), startup::LoginStart::Quit);
        QCOMPARE(m_dialogs->lastText(), question(5));
        // Declining leaves the database file byte for byte as it was.
        QCOMPARE(databaseBytes(), before);
    }

    void noUsableAccountKeepsOldRowsMarked() {
        addUnusableRows();
        const QVector<User> before = *UserStore(*m_db).list();
        m_dialogs->answerQuestion(true);
        QCOMPARE(runWithFirstAccount(&TestStartupSteps::create), startup::LoginStart::LoggedIn);
        QCOMPARE(m_dialogs->texts(), QStringList{question(5)});

        const QVector<User> after = *UserStore(*m_db).list();
        // The unusable rows keep their order, and the new account comes last.
        QCOMPARE(after.size(), before.size() + 1);
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].id, before[i].id);
            QCOMPARE(after[i].name, before[i].name);
            // Marking puts kUnusableMark in front of the stored hash; the id and name stay the
            // same.
            QCOMPARE(after[i].passwordHash, accounts::kUnusableMark + before[i].passwordHash);
            QVERIFY(!accounts::canLogIn(after[i]));
        }
        QVERIFY(accounts::canLogIn(after.last()));
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("新管理员"), QStringLiteral("n3w-pass")));
        // The next start finds a usable account and asks nothing.
        QCOMPARE(startup::ensureLoginPossible(*m_db), startup::LoginStart::Login);
    }

    void readOnlyDatabaseIsSaidAtStart_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void readOnlyDatabaseIsSaidAtStart() {
        QFETCH(bool, folder);
        // Permissions do not stop root, so the refusal could not be tested.
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        // Closes the database before its file or folder is made read-only.
        m_db.reset();
        // The folder case takes write permission away from the temporary folder; the file case
        // takes it away from the database file.
        const QString path = folder ? m_dir->path() : databasePath();
        const QFile::Permissions writable = QFile::permissions(path);
        QFile::setPermissions(
            path, writable & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        const QByteArray before = databaseBytes();
        QVERIFY(!startup::openDatabase(databasePath()));
        // Write permission is given back before the checks, so a failing check does not leave a
        // read-only folder behind.
        QFile::setPermissions(path, writable);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Critical);
        QCOMPARE(
            m_dialogs->lastText(),
            folder
                ? QStringLiteral(
                      "数据库所在的文件夹“%1”是只读的，无法保存任何修改。请检查文件夹的权限后再启动本软件。"
                      "文件未作任何改动。")
                      .arg(QDir::toNativeSeparators(m_dir->path()))
                : QStringLiteral("数据库“%1”是只读文件，无法保存任何修改。请检查文件的权限后再启动本软件。"
                                 "文件未作任何改动。")
                      .arg(QDir::toNativeSeparators(databasePath())));
        // The refused open must not have touched the file.
        QCOMPARE(databaseBytes(), before);
    }

    // A file of an older release that stores numbers twice opens at schema 4 without the unique
    // index, and the start names the numbers once.
    void repeatedNumbersAreNamedAtStart() {
        {
            QSqlQuery q(m_db->connection());
            // Replaces the unique index with a plain one, so the inserts below can repeat numbers.
            QVERIFY(q.exec(QStringLiteral("DROP INDEX 主信息_发票号")));
            QVERIFY(q.exec(QStringLiteral("CREATE INDEX 主信息_发票号 ON 主信息(发票号)")));
            // 00000003 is inserted three times, 00000007 twice and 00000009 once. The message must
            // name each repeated number once, in ascending order, and leave out 00000009.
            for (const char* number :
                 {"00000007", "00000003", "00000007", "00000009", "00000003", "00000003"})
                QVERIFY(q.exec(
                    QStringLiteral("INSERT INTO 主信息(发票号) VALUES('%1')").arg(QLatin1String(number))));
            // Marks the file as schema 3, so reopening it runs the step that brings it up to
            // schema 4.
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 3")));
        }
        m_db.reset();
        m_db = startup::openDatabase(databasePath());
        QVERIFY(m_db);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Warning);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据库中有重复的发票号：00000003、00000007。\n"
                                                       "请用“数据检查”找出这些发票并更正发票号。"));
        // The database still opens and serves invoices whose numbers are not repeated.
        QVERIFY(InvoiceStore(*m_db).byNumber(QStringLiteral("00000009")).value().has_value());
    }

    void mainWindowTitle_data() {
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("title");
        // The 网址： part appears only when the address is not blank; the contact is added after two
        // spaces.
        QTest::newRow("address and contact")
            << "www.example.cn"
            << "QQ 12345"
            << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件 网址：www.example.cn  QQ 12345";
        QTest::newRow("no address") << ""
                                    << ""
                                    << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件";
        // An address made only of spaces is treated as absent, while the contact is still shown.
        QTest::newRow("blank address, a contact")
            << "  "
            << "QQ 12345"
            << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件  QQ 12345";
    }
    void mainWindowTitle() {
        QFETCH(QString, homepage);
        QFETCH(QString, contact);
        QFETCH(QString, title);
        QCOMPARE(apptitles::mainWindowTitle(QStringLiteral("1.0"), homepage, contact), title);
    }
};

int main(int argc, char* argv[]) {
    // Child mode needs exactly three arguments after the program name. It runs with a
    // QCoreApplication, with no windows.
    if (argc == 4 && qstrcmp(argv[1], "--restore-child") == 0) {
        QCoreApplication app(argc, argv);
        return restoreChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    // Fixes the DPI at 96 for every window the tests open.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartupSteps test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_startupsteps.moc"
