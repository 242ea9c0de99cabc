// `hemlun database status|init|copy` as started from a shell: what it prints, its exit status, and
// what the server database holds afterwards.

#include "../support/testdatabase.h"
#include "store/accountroles.h"
#include "store/database.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/schema.h"
#include "store/userstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Status stays -1 when the program is killed after the time limit or does not exit normally; out
// and err hold standard output and standard error decoded as UTF-8.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// `input` goes to the program's standard input; `password` (when not empty) is PGPASSWORD.
Run runProgram(const QString& home, const QStringList& arguments, const QByteArray& input = {},
               const QString& password = {}) {
    // Starts the built program with --home before the given arguments, so any global options in
    // `arguments` follow the folder.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start where no display is available.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(HEMLUN_PROGRAM), QStringList{"--home", home} + arguments);
    // Closing the write channel after the input lets a program that reads passwords from standard
    // input see end of input instead of waiting for more.
    program.write(input);
    program.closeWriteChannel();
    Run r;
    // After 60 seconds the program is killed and the empty Run is returned, with status -1 and no
    // captured output.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return r;
    }
    // A crash yields -1 rather than whatever exit code the process reports.
    r.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    r.out = QString::fromUtf8(program.readAllStandardOutput());
    r.err = QString::fromUtf8(program.readAllStandardError());
    return r;
}

// Shorthand for the `database` subcommand with its own arguments.
Run run(const QString& home, const QStringList& arguments) {
    return runProgram(home, QStringList{"database"} + arguments);
}

// A data folder whose hemlun.ini names the server database `d`.
void configure(const QString& home, const ConnectionDescription& d) {
    // Only backend, host, port, name and user are written; no password goes into the file, and
    // runProgram can supply one through PGPASSWORD.
    QSettings ini(QDir(home).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("database/backend"), QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("database/host"), d.host);
    ini.setValue(QStringLiteral("database/port"), d.port);
    ini.setValue(QStringLiteral("database/name"), d.name);
    ini.setValue(QStringLiteral("database/user"), d.user);
}

// Net and tax are both "0" and the total is taken as given, so a copy's check of totals has a
// known sum to compare.
InvoiceHeader header(const QString& number, const QString& buyerId, const QString& total) {
    InvoiceHeader h;
    h.number = number;
    h.date = QStringLiteral("2026-05-09");
    h.buyerId = buyerId;
    h.totalNet = h.totalTax = QStringLiteral("0");
    h.total = total;
    return h;
}

} // namespace

class TestDatabaseCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A folder with a DataBase.mdb of two invoices, a deleted buyer before the kept one (so the
    // kept buyer's key is 2, not 1) and a line.
    QString sourceFolder(const QString& name) {
        // The folder is created under the shared temporary directory, so a name already used there
        // would reuse the existing folder.
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        auto db = Database::open(ConnectionDescription::sqliteFile(QDir(folder).filePath("DataBase.mdb")));
        if (!db)
            qFatal("%s", qPrintable(db.error()));
        PartyStore buyers(**db, PartyStore::Kind::Buyer);
        Party gone;
        gone.name = QStringLiteral("已删除");
        // The first buyer's key is taken and at once removed; value() assumes the insert
        // succeeded.
        buyers.remove(buyers.insert(gone).value());
        Party kept;
        kept.name = QStringLiteral("购货甲");
        const qint64 buyer = buyers.insert(kept).value();
        InvoiceStore invoices(**db);
        // Both invoices point at the kept buyer; their totals 117.1 and 0.2 are the sums a copy
        // has to reproduce.
        invoices.insert(header(QStringLiteral("00000001"), QString::number(buyer), QStringLiteral("117.1")),
                        {});
        invoices.insert(header(QStringLiteral("00000002"), QString::number(buyer), QStringLiteral("0.2")),
                        {});
        InvoiceLine line;
        line.invoiceNumber = QStringLiteral("00000001");
        line.goodsName = QStringLiteral("办公椅");
        line.amount = QStringLiteral("100.1");
        line.tax = QStringLiteral("17");
        invoices.addLine(line);
        return folder;
    }

private slots:
    void statusOfTheDataFolderFile() {
        QTemporaryDir home;
        // Opening the missing file creates it, giving status a local database to report on.
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(home.filePath("DataBase.mdb"))).ok());
        const Run r = run(home.path(), {"status"});
        QCOMPARE(r.status, 0);
        // Type, location in native separators and schema version each take one line on standard
        // output.
        QCOMPARE(r.out, QStringLiteral("数据库类型：SQLite（本机数据库文件）\n位置：%1\n结构版本：%2\n")
                            .arg(QDir::toNativeSeparators(home.filePath("DataBase.mdb")))
                            .arg(schema::kVersion));
    }

    // Usage mistakes are expected to exit 1 and unusable settings to exit 2; each row names a part
    // of the error text.
    void wrongUseAndSettingsAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("no action") << QStringList() << QString() << 1 << QStringLiteral("用法错误。");
        QTest::newRow("copy without --from")
            << QStringList{"copy", "x"} << QString() << 1 << QStringLiteral("用法错误。");
        QTest::newRow("unknown backend")
            << QStringList{"status"} << QStringLiteral("oracle") << 2
            << QStringLiteral("中 [database] 的 backend=oracle 无法识别，应为 sqlite 或 postgresql。");
        QTest::newRow("copy with no server") << QStringList{"copy", "--from", "x"} << QString() << 2
                                             << QStringLiteral("hemlun.ini 中没有配置服务器数据库");
    }
    void wrongUseAndSettingsAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, backend);
        QFETCH(int, status);
        QFETCH(QString, error);
        QTemporaryDir home;
        if (!backend.isEmpty())
            QSettings(home.filePath("hemlun.ini"), QSettings::IniFormat)
                .setValue("database/backend", backend);
        const Run r = run(home.path(), arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // No refused command may leave a local database file behind in the folder.
        QVERIFY(!QFileInfo::exists(home.filePath("DataBase.mdb")));
    }

    // No server where the settings say: exit 2 with the reason in words and the server's text.
    void statusWithoutAServer() {
        QTemporaryDir home;
        ConnectionDescription d;
        // Port 1 is expected to refuse the connection at once, so the test never waits on a real
        // server.
        d.host = QStringLiteral("127.0.0.1");
        d.port = 1;
        d.name = d.user = QStringLiteral("hemlun");
        configure(home.path(), d);
        const Run r = run(home.path(), {"status"});
        QCOMPARE(r.status, 2);
        // The type and location still reach standard output before the connection fails.
        QCOMPARE(
            r.out,
            QStringLiteral(
                "数据库类型：PostgreSQL（服务器数据库，多台电脑共用）\n位置：hemlun@127.0.0.1:1/hemlun\n"));
        // The error begins with user@host:port/name and then carries the server's own text.
        QVERIFY2(r.err.startsWith(QStringLiteral("无法连接数据库服务器（hemlun@127.0.0.1:1/hemlun）：")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Connection refused")), qPrintable(r.err));
    }

    void initOnTheServer() {
        // Tests needing a real server skip when testOnServer reports none.
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        // Each call to testDatabase gives a database of its own, so the tests do not see one
        // another's rows.
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);

        // Before init, status still exits 0 and says no tables exist yet.
        Run r = run(home.path(), {"status"});
        QCOMPARE(r.status, 0);
        QVERIFY2(
            r.out.endsWith(QStringLiteral("结构版本：无（尚未创建数据表，可运行 hemlun database init）\n")),
            qPrintable(r.out));

        r = run(home.path(), {"init"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("已在数据库“%1”中创建本软件的数据表（结构版本 %2）。\n")
                            .arg(d.where())
                            .arg(schema::kVersion));
        // A second init changes nothing, exits 0 and says so in a different message.
        r = run(home.path(), {"init"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("数据库“%1”中已有本软件的数据表（结构版本 %2），未作改动。\n")
                            .arg(d.where())
                            .arg(schema::kVersion));
        r = run(home.path(), {"status"});
        QVERIFY2(r.out.endsWith(QStringLiteral("结构版本：%1\n").arg(schema::kVersion)), qPrintable(r.out));
        // Working on a server never creates the local database file.
        QVERIFY(!QFileInfo::exists(home.filePath("DataBase.mdb")));

        // A second, fresh database receives a table not made by this program, so init must refuse
        // it with exit 2.
        const ConnectionDescription other = testDatabase(m_dir, QString());
        {
            // The query runs inside a block so the QSqlDatabase handle is gone before
            // removeDatabase drops the named connection.
            QSqlDatabase raw = testserver::connect(other, QStringLiteral("raw"));
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE ledger(x int)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        configure(home.path(), other);
        r = run(home.path(), {"init"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("已有其他程序的数据表")), qPrintable(r.err));
    }

    // The copy keeps every row and key, the next key follows the copied ones, and a second copy
    // into the now filled database is refused.
    void copyKeepsRowsAndKeys() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        const QString from = sourceFolder(QStringLiteral("source"));

        // The copy report lists each table with its row count, tab separated; 主信息 holds the two
        // invoices.
        Run r = run(home.path(), {"copy", "--from", from});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("主信息\t2\n")), qPrintable(r.out));
        QVERIFY2(r.out.endsWith(QStringLiteral("行数和金额合计核对无误。\n")), qPrintable(r.out));

        // Creation::Never makes open fail instead of creating tables, so success shows the copy
        // built them.
        auto db = Database::open(d, Database::Creation::Never);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const auto first = InvoiceStore(**db).byNumber(QStringLiteral("00000001")).value();
        QVERIFY(first.has_value());
        QCOMPARE(first->total, QStringLiteral("117.1"));
        QCOMPARE(first->rowVersion, qint64(1)); // raised by the line added in the source
        PartyStore buyers(**db, PartyStore::Kind::Buyer);
        QCOMPARE(buyers.byId(first->buyerId.toLongLong()).value()->name, QStringLiteral("购货甲"));
        Party next;
        next.name = QStringLiteral("购货乙");
        // The copied buyer's key is 2, so a new buyer must get 3: the server sequence was moved
        // past the copied keys.
        QCOMPARE(buyers.insert(next).value(), first->buyerId.toLongLong() + 1);
        QCOMPARE(InvoiceStore(**db).lines(QStringLiteral("00000001")).value().size(), 1);
        // Closes this connection before the second copy runs as a separate process.
        db.value().reset();

        // The second copy is refused and names the first non-empty table with its row count.
        r = run(home.path(), {"copy", "--from", from});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(
                     QStringLiteral("目标数据库不是空的（数据表“主信息”中已有2行），未复制任何数据。")),
                 qPrintable(r.err));
    }

    // `hemlun backup` and `hemlun restore` work on the server the settings name.
    void backupAndRestoreOnTheServer() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        // The server is filled by a copy first, so the backup has invoices to hold.
        QCOMPARE(run(home.path(), {"copy", "--from", sourceFolder(QStringLiteral("served"))}).status, 0);
        const QString folder = m_dir.filePath(QStringLiteral("server backup"));

        Run r = runProgram(home.path(), {"backup", folder});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out,
                 QStringLiteral("文件备份成功，存储路径为：%1\n").arg(QDir::toNativeSeparators(folder)));
        {
            // The invoice is removed inside a block, closing the connection before restore runs.
            auto db = Database::open(d, Database::Creation::Never);
            QVERIFY(InvoiceStore(**db).remove(QStringLiteral("00000002")).ok());
        }
        r = runProgram(home.path(), {"restore", folder});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("数据恢复成功。")), qPrintable(r.err));
        auto db = Database::open(d, Database::Creation::Never);
        // Invoice 00000002 is back, so restore replaced the server's rows with the backup's.
        QVERIFY(InvoiceStore(**db).byNumber(QStringLiteral("00000002")).value().has_value());
        QVERIFY(!QFileInfo::exists(home.filePath("DataBase.mdb")));
    }

    // A restore whose program is killed halfway writes nothing, and leaves every key sequence ahead
    // of the keys: the server's setval is not undone by the rollback, so a sequence set back to the
    // backup's keys would hand out keys still stored. The restore is held at its first goods line
    // (a trigger waits on a lock the test holds) after the invoices and their key sequence were
    // written, then killed.
    void aKilledRestoreLeavesTheKeysUsable() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        // Each call opens the server, inserts invoice `number` padded to eight digits, for example
        // 101 becomes "00000101", with buyer "1" and one empty goods line.
        const auto invoice = [&](int number) {
            auto db = Database::open(d);
            InvoiceStore store(**db);
            const QString n = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
            QVERIFY(store.insert(header(n, QStringLiteral("1"), QStringLiteral("0")), {}).ok());
            InvoiceLine line;
            line.invoiceNumber = n;
            QVERIFY(store.addLine(line).ok());
        };
        // The backup holds two invoices; three more are added afterwards, so the server's keys run
        // past the backup's.
        invoice(101);
        invoice(102);
        const QString folder = m_dir.filePath(QStringLiteral("backup of two"));
        QCOMPARE(runProgram(home.path(), {"backup", folder}).status, 0);
        for (int n = 103; n <= 105; ++n)
            invoice(n);

        QSqlDatabase raw = testserver::connect(d, QStringLiteral("holder"));
        QSqlQuery q(raw);
        // Each line written waits while this connection holds the lock: a check rule, as a trigger of
        // another's making would keep the restore from starting at all.
        QVERIFY(q.exec(QStringLiteral(
            "CREATE FUNCTION hold_lines() RETURNS boolean AS $$ BEGIN PERFORM pg_advisory_lock_shared(4242); "
            "PERFORM pg_advisory_unlock_shared(4242); RETURN true; END $$ LANGUAGE plpgsql")));
        // NOT VALID keeps existing rows from being checked, so adding the rule does not itself
        // call the function.
        QVERIFY(q.exec(QStringLiteral(
            "ALTER TABLE 开出商品明细 ADD CONSTRAINT hold CHECK (hold_lines()) NOT VALID")));
        // This connection takes the key exclusively before the restore starts, so the restore's
        // first goods line waits.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_lock(4242)")));
        QProcess restore;
        restore.start(QStringLiteral(HEMLUN_PROGRAM), {"--home", home.path(), "restore", folder});
        QVERIFY(restore.waitForStarted());
        qint64 restoring = 0;
        // Polls until some advisory lock is waiting ungranted, which is the restore's server
        // process blocked on its first line, and keeps that process id.
        QTRY_VERIFY_WITH_TIMEOUT(q.exec(QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'advisory' "
                                                       "AND NOT granted")) &&
                                     q.next() && (restoring = q.value(0).toLongLong()) > 0,
                                 60000);
        restore.kill();
        QVERIFY(restore.waitForFinished());
        // Releasing the key lets the killed restore's server process finish; the wait below lasts
        // until it has left pg_stat_activity, so its transaction has ended.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_unlock(4242)")));
        QTRY_VERIFY_WITH_TIMEOUT(q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                            .arg(restoring)) &&
                                     q.next() && q.value(0).toInt() == 0,
                                 30000);
        // The rule is removed so later writes to goods lines no longer wait.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE 开出商品明细 DROP CONSTRAINT hold")));

        // Before any workstation opens the database again: every sequence stands past every key.
        for (const QString table : {"主信息", "开出商品明细"}) {
            // Five invoices are stored while the backup held two; a sequence set back to the
            // backup's keys would hand out 3, not more than max(id) 5. nextval uses up one value,
            // which the imports below tolerate.
            QVERIFY2(q.exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence('%1', 'id')) > "
                                           "(SELECT max(id) FROM %1)")
                                .arg(table)),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toBool(), qPrintable(table));
        }
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM 主信息")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5); // the restore wrote nothing
        // Closes and forgets the handle before removeDatabase, so the named connection can be
        // dropped.
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));

        // Another workstation imports and saves as before.
        QTemporaryDir other;
        configure(other.path(), d);
        // A second data folder on the same server imports and inserts invoice 106, which needs
        // keys that are not already stored.
        const Run imported = runProgram(other.path(), {"import", "invoices",
                                                       QStringLiteral(HEMLUN_TEST_DATA "/exchange/invoices.xls")});
        QVERIFY2(imported.status == 0, qPrintable(imported.err));
        invoice(106);
    }

    // A command meeting another workstation's lock waits --lock-wait seconds, then stops with exit 2
    // naming what holds it; our import by its name, anything else by its application name.
    void aCommandStopsAtALockItWaitedFor_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("named");
        // The expected text depends on the holder's application_name: an import is named as such,
        // anything else by its name and address.
        QTest::newRow("an import") << QStringLiteral("hemlun-import")
                                   << QStringLiteral("另一工作站正在导入数据（hemlun import，服务器进程号 %1）");
        QTest::newRow("another program") << QStringLiteral("psql")
                                         << QStringLiteral("连接“psql”（来自 127.0.0.1，服务器进程号 %1）占用着所需的数据");
    }
    void aCommandStopsAtALockItWaitedFor() {
        QFETCH(QString, holder);
        QFETCH(QString, named);
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        QCOMPARE(run(home.path(), {"init"}).status, 0);
        QSqlDatabase raw = testserver::connect(d, QStringLiteral("holder"));
        {
            QSqlQuery q(raw);
            // The holder sets its application name and reads its own server process id to fill the
            // expected message.
            QVERIFY(q.exec(QStringLiteral("SET application_name = '%1'").arg(holder)));
            QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
            named = named.arg(q.value(0).toInt());
            // An open transaction holds exclusive locks on the tables an import writes, so the
            // import must wait.
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("LOCK TABLE 主信息, 开出商品明细, 购货单位 IN EXCLUSIVE MODE")));
        }
        QElapsedTimer waited;
        waited.start();
        // --lock-wait comes before the command; the import should give up after 2 seconds.
        const Run r = runProgram(home.path(), {"--lock-wait", "2", "import", "invoices",
                                               QStringLiteral(HEMLUN_TEST_DATA "/exchange/invoices.xls")});
        const qint64 ms = waited.elapsed();
        // Rolling back after the program has exited releases the tables for later tests.
        QSqlQuery(raw).exec(QStringLiteral("ROLLBACK"));
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.endsWith(QStringLiteral("等待另一工作站释放所需的数据已超过 2 秒，已停止：%1。请稍后再试，"
                                               "或用 --lock-wait 秒数 等待更久。\n")
                                    .arg(named)),
                 qPrintable(r.err));
        // At least the 2 seconds asked for, and a loose upper bound so a hung wait still fails.
        QVERIFY2(ms >= 2000 && ms < 20000, qPrintable(QString::number(ms)));
    }

    // `database init --admin` makes the account roles and the first administrator. Each account logs in
    // with its own password and the server refuses a wrong one; the administrator manages accounts, a
    // clerk cannot, and a clerk's role reads and writes rows but cannot drop, truncate or alter a
    // table, nor make a role.
    void accountsAreServerRoles() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        // Server roles are shared by the whole cluster, so the process id keeps names from
        // colliding between test runs.
        const QString unique = QString::number(QCoreApplication::applicationPid());
        const QString admin = QStringLiteral("管理员") + unique;
        const QString clerk = QStringLiteral("Clerk\"'") + unique; // quotes are part of the name, nothing more
        // The password comes from standard input: "Geheim1" has 7 characters and is refused,
        // "Geheim 1" has 8 and is accepted.
        Run r = runProgram(home.path(), {"database", "init", "--admin", admin}, "Geheim1\n");
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("密码至少需要8个字符，未创建账户。")), qPrintable(r.err));
        r = runProgram(home.path(), {"database", "init", "--admin", admin}, "Geheim 1\n");
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("已创建管理员账户“%1”。\n").arg(admin)), qPrintable(r.err));
        {
            // The window here logs in as the accounts from now on, offering the administrator.
            const QSettings ini(QDir(home.path()).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat);
            QCOMPARE(ini.value(QStringLiteral("database/accounts")).toString(), QStringLiteral("server"));
            QCOMPARE(ini.value(QStringLiteral("database/accountNames")).toStringList(), QStringList{admin});
        }

        // Opens the server as `user` with `password`, never creating tables.
        const auto as = [&](const QString& user, const QString& password) {
            ConnectionDescription a = d;
            a.user = user;
            a.password = password;
            return Database::open(a, Database::Creation::Never);
        };
        auto asAdmin = as(admin, QStringLiteral("Geheim 1"));
        QVERIFY2(asAdmin.ok(), qPrintable(asAdmin.error()));
        AccountRoles roles(**asAdmin);
        // The clerk is added without administrator rights; the same name in upper case is refused
        // as already existing.
        QVERIFY(roles.add(clerk, QStringLiteral("Kasse 2"), false).ok());
        QCOMPARE(roles.add(clerk.toUpper(), QStringLiteral("x"), false).error(),
                 QStringLiteral("用户名“%1”已存在。").arg(clerk.toUpper()));
        // Lists the accounts with a star after each administrator, or just the error text when
        // listing fails.
        const auto names = [&] {
            QStringList shown;
            const Result<QVector<ServerAccount>> listed = roles.list();
            if (!listed)
                return QStringList{listed.error()};
            for (const ServerAccount& a : *listed)
                shown << a.name + (a.administrator ? QStringLiteral("*") : QString());
            return shown;
        };
        QCOMPARE(names(), (QStringList{clerk, admin + QLatin1Char('*')}));

        // Commands connect as --user with the password PGPASSWORD gives; the server refuses a wrong one.
        r = runProgram(home.path(), {"--user", clerk, "database", "status"}, {}, QStringLiteral("Kasse 2"));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = runProgram(home.path(), {"--user", clerk, "database", "status"}, {}, QStringLiteral("Kasse 3"));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("数据库服务器拒绝了用户名或密码")), qPrintable(r.err));

        auto asClerk = as(clerk, QStringLiteral("Kasse 2"));
        QVERIFY2(asClerk.ok(), qPrintable(asClerk.error()));
        // A clerk asking to add an administrator is refused with the administrators-only message.
        QCOMPARE(AccountRoles(**asClerk).add(QStringLiteral("Eindringling") + unique, QStringLiteral("x"), true).error(),
                 QStringLiteral("只有管理员账户可以管理账户。"));
        Party buyer;
        buyer.name = QStringLiteral("购货甲");
        QVERIFY(PartyStore(**asClerk, PartyStore::Kind::Buyer).insert(buyer).ok());
        // Each statement must fail on the clerk's connection, while the buyer insert above
        // succeeded.
        for (const QString& forbidden :
             {QStringLiteral("DROP TABLE 购货单位"), QStringLiteral("TRUNCATE 购货单位"),
              QStringLiteral("ALTER TABLE 主信息 ADD COLUMN x int"), QStringLiteral("CREATE ROLE eindringling"),
              QStringLiteral("CREATE TABLE x(a int)"), QStringLiteral("DELETE FROM hemlun_schema"),
              QStringLiteral("GRANT %1_admin TO CURRENT_USER").arg(d.name),
              QStringLiteral("ALTER ROLE CURRENT_USER CREATEROLE")}) {
            QSqlQuery q((*asClerk)->connection());
            QVERIFY2(!q.exec(forbidden), qPrintable(forbidden));
        }
        // Closes the clerk's connection before its password and name change.
        asClerk.value().reset();

        // A new password and a new name hold at the next login; the last administrator stays.
        QVERIFY(roles.setPassword(clerk, QStringLiteral("Neu 3")).ok());
        // The old password is now refused, with ErrorKind::Refused.
        QVERIFY(as(clerk, QStringLiteral("Kasse 2")).is(ErrorKind::Refused));
        QVERIFY(roles.rename(clerk, clerk + QStringLiteral("b")).ok());
        QVERIFY(as(clerk + QStringLiteral("b"), QStringLiteral("Neu 3")).ok());
        // Removing the only administrator is refused; removing the renamed clerk succeeds.
        QCOMPARE(roles.remove(admin).error(), QStringLiteral("最后一个管理员账户不能删除。"));
        QVERIFY(roles.remove(clerk + QStringLiteral("b")).ok());
        QCOMPARE(names(), QStringList{admin + QLatin1Char('*')});
    }

    // A value the server cannot take stops the copy: exit 3, and the database is empty again.
    // A copy onto a server whose accounts are its roles makes a role for each copied account, with a
    // new password asked for each (a file's hashes cannot become the server's); one refused is said.
    void copiedAccountsBecomeServerRoles() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        const QString unique = QString::number(QCoreApplication::applicationPid());
        const QString first = QStringLiteral("会计甲") + unique;
        const QString second = QStringLiteral("会计乙") + unique;
        // The server is first set up with an administrator, so its accounts are server roles and
        // the copy must make a role per account.
        QCOMPARE(runProgram(home.path(), {"database", "init", "--admin", QStringLiteral("管理") + unique},
                            "Verwalter 1\n")
                     .status,
                 0);
        const QString from = sourceFolder(QStringLiteral("accounts"));
        {
            auto source = Database::open(ConnectionDescription::sqliteFile(QDir(from).filePath("DataBase.mdb")));
            QVERIFY(source.ok());
            for (const QString& name : {first, second}) {
                User user;
                user.name = name;
                // Both accounts get a stored hash, which the copy cannot turn into a server
                // password.
                user.passwordHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g");
                QVERIFY(UserStore(**source).insert(user).ok());
            }
        }
        // Standard input gives one password per copied account in order: the first gets
        // "Buchhalter 1", the second "kurz", 4 characters, which is refused without failing the
        // copy.
        const Run r = runProgram(home.path(), {"database", "copy", "--from", from}, "Buchhalter 1\nkurz\n");
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("已创建账户“%1”。\n").arg(first)), qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains(QStringLiteral("账户“%1”未创建：密码至少需要8个字符").arg(second)), qPrintable(r.err));
        ConnectionDescription asFirst = d;
        asFirst.user = first;
        asFirst.password = QStringLiteral("Buchhalter 1");
        // The first account logs in with the password typed during the copy.
        QVERIFY(Database::open(asFirst, Database::Creation::Never).ok());
    }

    void aFailedCopyLeavesNothing() {
        if (!testOnServer())
            QSKIP("needs the test cluster");
        QTemporaryDir home;
        const ConnectionDescription d = testDatabase(m_dir, QString());
        configure(home.path(), d);
        const QString from = sourceFolder(QStringLiteral("bad"));
        {
            auto source =
                Database::open(ConnectionDescription::sqliteFile(QDir(from).filePath("DataBase.mdb")));
            QVERIFY(
                QSqlQuery((*source)->connection())
                    .exec(QStringLiteral("INSERT INTO 商品信息(商品名称, 含税单价) VALUES('椅', '一百')")));
        }
        const Run r = run(home.path(), {"copy", "--from", from});
        // Exit 3 marks a copy that failed while writing; the message names the table and row.
        QCOMPARE(r.status, 3);
        QVERIFY2(
            r.err.startsWith(QStringLiteral("复制失败，服务器数据库未写入任何数据：数据表“商品信息”第1行：")),
            qPrintable(r.err));
        QVERIFY(Database::open(d, Database::Creation::Never).is(ErrorKind::NotFound)); // empty again
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCommand)
#include "test_databasecommand.moc"
