#include "../support/testdatabase.h"
#include "store/accountroles.h"
#include "store/backupstation.h"
#include "store/changewatch.h"
#include "store/database.h"
#include "store/databasecopy.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"
#include "store/schema.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"
#include "store/userstore.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <thread>

// What only a database server shows: opening a database that is empty, ours or another program's,
// the statements' placeholders and values, and the failures a server reports (a lock held by
// another workstation, a connection the server ended).
class TestServerDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static int tableCount(const ConnectionDescription& d) {
        int count = 0;
        {
            QSqlDatabase db = testserver::connect(d, QStringLiteral("raw"));
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"));
            q.next();
            count = q.value(0).toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return count;
    }
    static void runOn(const ConnectionDescription& d, const QStringList& statements) {
        {
            QSqlDatabase db = testserver::connect(d, QStringLiteral("raw"));
            for (const QString& statement : statements)
                QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

private slots:
    void initTestCase() {
        if (!testOnServer())
            QSKIP("runs on the test cluster only");
    }

    // Where the accounts are the server's roles, 用户表 keeps no password: setting the roles up empties
    // the ones there, and a copy of a file's accounts brings none back.
    void accountRolesLeaveNoPasswordInTheUserTable() {
        const auto passwords = [](const Database& db) {
            QStringList kept;
            const QVector<User> users = UserStore(db).list().value();
            for (const User& user : users)
                kept << user.passwordHash;
            return kept;
        };
        const auto account = [](const QString& name) {
            User user;
            user.name = name;
            user.passwordHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g");
            return user;
        };
        auto server = Database::open(testDatabase(m_dir, QString()));
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QVERIFY(UserStore(**server).insert(account(QStringLiteral("张三"))).ok());
        QVERIFY(AccountRoles(**server).setUp().ok());
        QCOMPARE(passwords(**server), QStringList{QString()});

        auto file = Database::open(ConnectionDescription::sqliteFile(m_dir.filePath(QStringLiteral("accounts.mdb"))));
        QVERIFY(file.ok());
        QVERIFY(UserStore(**file).insert(account(QStringLiteral("李四"))).ok());
        QVERIFY(UserStore(**server).remove(UserStore(**server).list().value().first().id).ok());
        Result<databasecopy::Copied> copied = databasecopy::copyInto(**file, **server);
        QVERIFY2(copied.ok(), qPrintable(copied.error()));
        QCOMPARE(UserStore(**server).list().value().first().name, QStringLiteral("李四"));
        QCOMPARE(passwords(**server), QStringList{QString()});
    }

    // One workstation makes the daily backup of the shared database: the first to close takes the
    // duty, the one chosen in its settings takes it over, and any other does once the one named has
    // made no backup for two days.
    void oneWorkstationBacksTheServerUp() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        BackupStation station(**db);
        const auto claims = [&](const QString& name, bool chosen) { return station.claim(name, chosen).value(); };
        QVERIFY(claims(QStringLiteral("前台"), false));
        QVERIFY(!claims(QStringLiteral("财务"), false));
        QVERIFY(claims(QStringLiteral("前台"), false));
        QVERIFY(claims(QStringLiteral("财务"), true));
        QVERIFY(!claims(QStringLiteral("前台"), false));
        QVERIFY(station.backedUp(QStringLiteral("财务")).ok());
        runOn(d, {QStringLiteral("UPDATE hemlun_backup_station SET backed_up_at = now() - interval '47 hours'")});
        QVERIFY(!claims(QStringLiteral("前台"), false));
        runOn(d, {QStringLiteral("UPDATE hemlun_backup_station SET backed_up_at = now() - interval '49 hours'")});
        QVERIFY(claims(QStringLiteral("前台"), false));
        QVERIFY(!claims(QStringLiteral("财务"), false));
    }

    void placeholdersAreNumberedOutsideQuotes_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("plain") << "SELECT a FROM t WHERE b = ? AND c < ?"
                               << "SELECT a FROM t WHERE b = $1 AND c < $2";
        QTest::newRow("in a literal") << "SELECT '?' || ?, 'it''s ?' FROM t WHERE x = ?"
                                      << "SELECT '?' || $1, 'it''s ?' FROM t WHERE x = $2";
        QTest::newRow("in a name") << "SELECT \"a?\" FROM t WHERE b IN (?,?)"
                                   << "SELECT \"a?\" FROM t WHERE b IN ($1,$2)";
        QTest::newRow("none") << "SELECT 1"
                              << "SELECT 1";
    }
    void placeholdersAreNumberedOutsideQuotes() {
        QFETCH(QString, statement);
        QFETCH(QString, numbered);
        auto server = Database::open(testDatabase(m_dir, QString()));
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QCOMPARE(QString::fromUtf8(dialectOf((*server)->connection()).preparedText(statement)), numbered);
    }

    void openingSetsUpOnlyAnEmptyDatabase_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("creation");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const auto never = int(Database::Creation::Never);
        const auto ifMissing = int(Database::Creation::IfMissing);
        QTest::newRow("empty") << QStringList() << ifMissing << true << true << 0 << QString();
        QTest::newRow("empty, not to be made")
            << QStringList() << never << false << false << int(ErrorKind::NotFound)
            << QStringLiteral("数据库“%1”中还没有本软件的数据表。");
        QTest::newRow("another program's")
            << QStringList{QStringLiteral("CREATE TABLE accounts(id int)")} << ifMissing << false << false
            << int(ErrorKind::Refused)
            << QStringLiteral(
                   "数据库“%1”中已有其他程序的数据表，不是本软件的数据库，已拒绝使用。数据库未作任何改动。");
    }
    void openingSetsUpOnlyAnEmptyDatabase() {
        QFETCH(QStringList, before);
        QFETCH(int, creation);
        QFETCH(bool, opens);
        QFETCH(bool, created);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const ConnectionDescription d = testDatabase(m_dir, QString());
        runOn(d, before);
        auto db = Database::open(d, Database::Creation(creation));
        QCOMPARE(db.ok(), opens);
        if (!opens) {
            QCOMPARE(int(db.kind()), kind);
            QCOMPARE(db.error(), message.arg(d.where()));
            QCOMPARE(tableCount(d), before.size()); // nothing of ours written
            return;
        }
        QCOMPARE((*db)->created(), created);
        QCOMPARE((*db)->schemaVersion().value(), schema::kVersion);
        db.value().reset();
        auto again = Database::open(d, Database::Creation::Never);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QVERIFY(!(*again)->created());
    }

    void aNewerSchemaIsRefused() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        QVERIFY(Database::open(d).ok());
        runOn(d, {QStringLiteral("UPDATE hemlun_schema SET version = %1").arg(schema::kVersion + 1)});
        auto db = Database::open(d);
        QVERIFY(db.is(ErrorKind::Refused));
        QCOMPARE(db.error(),
                 QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再打开。数据库未作任何改动。")
                     .arg(d.where()));
    }

    // A trigger, view or rule of another program on our tables is refused, named; the check opens the
    // database all the same and lists them.
    void foreignTriggersViewsAndRulesAreRefused() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        QVERIFY(Database::open(d).ok());
        runOn(d, {QStringLiteral("CREATE FUNCTION 清空() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN DELETE FROM 购货单位; RETURN NULL; END$$"),
                  QStringLiteral("CREATE TRIGGER 清空买方 AFTER INSERT ON 主信息 FOR EACH STATEMENT EXECUTE FUNCTION 清空()"),
                  QStringLiteral("CREATE VIEW 发票 AS SELECT * FROM 主信息"),
                  QStringLiteral("CREATE RULE 不删 AS ON DELETE TO 购货单位 DO INSTEAD NOTHING")});
        auto db = Database::open(d);
        QVERIFY(db.is(ErrorKind::Refused));
        QCOMPARE(db.error(), QStringLiteral("数据库“%1”含有不属于本软件的规则“不删 (购货单位)”、触发器“清空买方 (主信息)”、"
                                            "视图“发票”（可能在写入数据时删改数据），已拒绝打开。"
                                            "请删除它们或从备份恢复数据库。")
                                 .arg(d.where()));
        auto forCheck = Database::open(d, Database::Creation::Never, {}, Database::ForeignObjects::Allow);
        QVERIFY2(forCheck.ok(), qPrintable(forCheck.error()));
        QCOMPARE(schema::foreignObjects((*forCheck)->connection()).value().size(), 3);
    }

    // A database set up at schema 5 gains the row version when a workstation opens it, the index of
    // lines by rate, that of the dates not written yyyy-MM-dd and the rolls of stock with the
    // invoices' index by 地区代码; two opening it at once add them once.
    void rowVersionIsAdded() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        QVERIFY(Database::open(d).ok());
        runOn(d, {QStringLiteral("ALTER TABLE 主信息 DROP COLUMN hemlun_row_version"),
                  QStringLiteral("DROP INDEX 主信息_开票日期_其他写法"),
                  QStringLiteral("DROP INDEX 主信息_地区代码"),
                  QStringLiteral("DROP TABLE 发票领用存"),
                  QStringLiteral("INSERT INTO 主信息(发票号) VALUES('00000001')"),
                  QStringLiteral("UPDATE hemlun_schema SET version = 5")});
        // Each workstation's connection belongs to its thread: what it found is kept as text.
        QString found[2];
        const auto open = [&](int i) {
            auto db = Database::open(d);
            found[i] = db ? QString::number((*db)->schemaVersion().value()) : db.error();
        };
        std::thread first(open, 0);
        std::thread second(open, 1);
        first.join();
        second.join();
        QCOMPARE(found[0], QString::number(schema::kVersion));
        QCOMPARE(found[1], QString::number(schema::kVersion));
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QCOMPARE(
            sql::singleValue((*db)->connection(), QStringLiteral("SELECT hemlun_row_version FROM 主信息"))
                .value()
                .toLongLong(),
            qint64(0));
        QCOMPARE(sql::singleValue((*db)->connection(),
                                  QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                                 "current_schema() AND indexname = '开出商品明细_税率金额'"))
                     .value()
                     .toInt(),
                 1);
        QCOMPARE(sql::singleValue((*db)->connection(),
                                  QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                                 "current_schema() AND indexname = '主信息_开票日期_其他写法' "
                                                 "AND indexdef LIKE '%WHERE%'"))
                     .value()
                     .toInt(),
                 1);
        QCOMPARE(sql::singleValue((*db)->connection(),
                                  QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                                 "current_schema() AND indexname IN ('主信息_地区代码', "
                                                 "'发票领用存_发票代码')"))
                     .value()
                     .toInt(),
                 2);
    }

    // A database set up at schema 12 gains each invoice's 票种, each line's 税率类型 as its 税率 implies and
    // the red-letter links; the one-call line write takes the new column afterwards.
    void invoiceKindsAreAdded() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        QVERIFY(Database::open(d).ok());
        runOn(d, {QStringLiteral("ALTER TABLE 主信息 DROP COLUMN 票种"),
                  QStringLiteral("ALTER TABLE 开出商品明细 DROP COLUMN 税率类型"),
                  QStringLiteral("DROP TABLE 红字发票"),
                  QStringLiteral("INSERT INTO 主信息(发票号, 不含税总额, 总税额, 总金额) VALUES('00000001', 0, 0, 0)"),
                  QStringLiteral("INSERT INTO 开出商品明细(发票号, 税率) VALUES('00000001', 0.13), ('00000001', 0)"),
                  QStringLiteral("UPDATE hemlun_schema SET version = 12")});
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QCOMPARE((*db)->schemaVersion().value(), schema::kVersion);
        InvoiceLine line;
        line.invoiceNumber = QStringLiteral("00000001");
        line.amount = QStringLiteral("100");
        line.tax = QStringLiteral("3");
        line.taxRate = QStringLiteral("0.03");
        line.rateKind = QStringLiteral("征收率");
        QVERIFY(InvoiceStore(**db).addLine(line).ok());
        QCOMPARE(sql::singleValue((*db)->connection(),
                                  QStringLiteral("SELECT string_agg(税率类型, ',' ORDER BY ID) || ';' || "
                                                 "(SELECT 票种 FROM 主信息) || ';' || (SELECT count(*) FROM 红字发票) "
                                                 "FROM 开出商品明细"))
                     .value()
                     .toString(),
                 QStringLiteral("税率,零税率,征收率;专用发票;0"));
    }

    // Values come back typed as the embedded engine gives them; blank text in a number column
    // is no value; a number keeps every digit.
    void valuesKeepTheirTypes() {
        auto db = Database::open(testDatabase(m_dir, QString()));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        sql::Query q(c);
        QVERIFY(sql::exec(q, QStringLiteral("INSERT INTO 商品信息(商品名称, 含税单价, 税率) VALUES(?, ?, ?)"),
                          {QStringLiteral("椅"), QStringLiteral(" "), 0.1 + 0.2})
                    .ok());
        QVERIFY(sql::exec(q, QStringLiteral("SELECT ID, 商品名称, 含税单价, 税率, count(*) OVER (), "
                                            "sum(ID) OVER () FROM 商品信息"))
                    .ok());
        QCOMPARE(q.next(), sql::Step::Row);
        QCOMPARE(q.value(0).typeId(), QMetaType::LongLong);
        QCOMPARE(q.value(1), QVariant(QStringLiteral("椅")));
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3), QVariant(0.1 + 0.2));
        QCOMPARE(q.value(4), QVariant(qlonglong(1)));
        QCOMPARE(q.value(5), QVariant(qlonglong(1))); // a sum of keys is numeric on the server
        QCOMPARE(q.next(), sql::Step::End);
    }

    // The server ends a failed transaction with a rollback even when told to commit: the commit
    // says so instead of reporting success.
    void aCommitAfterAFailedStatementFails() {
        auto db = Database::open(testDatabase(m_dir, QString()));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        {
            Transaction tx(c);
            QVERIFY(tx.started());
            sql::Query q(c);
            QVERIFY(sql::exec(q, QStringLiteral("INSERT INTO 商品信息(商品名称) VALUES('甲')")).ok());
            QVERIFY(!sql::exec(q, QStringLiteral("INSERT INTO 没有的表(x) VALUES(1)")).ok());
            const Status committed = tx.commit();
            QVERIFY(!committed.ok());
        }
        QCOMPARE(GoodsStore(**db).list().value().size(), 0);
    }

    // A key sequence behind the stored keys (left so by an older release's restore that did not
    // commit): the insert that meets a stored key is said as the server said it, never as a taken
    // number, and the next open moves the sequence past the keys.
    void aSequenceBehindTheKeysIsCaughtUpAtOpen() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        const auto header = [](const QString& number) {
            InvoiceHeader h;
            h.number = number;
            h.date = QStringLiteral("2026-05-09");
            h.totalNet = h.totalTax = h.total = QStringLiteral("0");
            return h;
        };
        {
            auto db = Database::open(d);
            QVERIFY2(db.ok(), qPrintable(db.error()));
            InvoiceStore store(**db);
            for (const char* number : {"00000001", "00000002"})
                QVERIFY(store.insert(header(QString::fromLatin1(number)), {}).ok());
            runOn(d, {QStringLiteral("SELECT setval(pg_get_serial_sequence('主信息', 'id'), 1, false)")});
            const Result<qint64> met = store.insert(header(QStringLiteral("00000003")), {});
            QVERIFY(!met.ok());
            QVERIFY2(!met.is(ErrorKind::Conflict) && !met.error().contains(QStringLiteral("已存在")),
                     qPrintable(met.error()));
        }
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const Result<qint64> id = InvoiceStore(**db).insert(header(QStringLiteral("00000003")), {});
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QCOMPARE(*id, qint64(3));
    }

    // The server keeps its own rules whatever a workstation sends: a line or cipher row needs its
    // invoice and goes with it, and a user name is had once in any letter case. A database of an
    // older release that already breaks them still opens, keeping its rows, and holds every new
    // row to them.
    void theServerKeepsItsRules_data() {
        QTest::addColumn<bool>("older");
        QTest::newRow("new database") << false;
        QTest::newRow("older database with rows breaking them") << true;
    }
    void theServerKeepsItsRules() {
        QFETCH(bool, older);
        const ConnectionDescription d = testDatabase(m_dir, QString());
        QVERIFY(Database::open(d).ok());
        if (older)
            runOn(d,
                  {QStringLiteral("ALTER TABLE 开出商品明细 DROP CONSTRAINT 开出商品明细_属于主信息"),
                   QStringLiteral("ALTER TABLE 密码区 DROP CONSTRAINT 密码区_属于主信息"),
                   QStringLiteral("DROP INDEX 用户表_用户名_唯一"),
                   QStringLiteral("INSERT INTO 开出商品明细(发票号, 商品名称) VALUES('00000009', '孤行')"),
                   QStringLiteral("INSERT INTO 密码区(发票号) VALUES('00000009')"),
                   QStringLiteral("INSERT INTO 用户表(用户名, 密码) VALUES('Admin', 'x'), ('ADMIN', 'y')")});
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        const auto count = [&](const QString& table) {
            return sql::singleValue(c, QStringLiteral("SELECT count(*) FROM ") + table).value().toInt();
        };
        QCOMPARE(count(QStringLiteral("开出商品明细")), older ? 1 : 0); // kept
        sql::Query q(c);
        for (const QString& orphan : {QStringLiteral("INSERT INTO 开出商品明细(发票号) VALUES('00000008')"),
                                      QStringLiteral("INSERT INTO 密码区(发票号) VALUES('00000008')")}) {
            const Status refused = sql::exec(q, orphan);
            QVERIFY2(refused.is(ErrorKind::Conflict), qPrintable(orphan));
        }
        InvoiceHeader h;
        h.number = QStringLiteral("00000001");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        InvoiceStore store(**db);
        QVERIFY(store.insert(h, {}).ok());
        InvoiceLine line;
        line.invoiceNumber = h.number;
        QVERIFY(store.addLine(line).ok());
        QVERIFY(sql::exec(q, QStringLiteral("DELETE FROM 主信息 WHERE 发票号 = '00000001'")).ok());
        QCOMPARE(count(QStringLiteral("开出商品明细")), older ? 1 : 0); // the invoice's line went with it
        QCOMPARE(count(QStringLiteral("密码区")), older ? 1 : 0);

        const Status second =
            sql::exec(q, QStringLiteral("INSERT INTO 用户表(用户名, 密码) VALUES('Clerk', 'x'), "
                                        "('clerk', 'y')"));
        QCOMPARE(second.ok(), older); // the rule waits while two names differ only in case
        if (older) {
            QVERIFY(
                sql::exec(q, QStringLiteral("DELETE FROM 用户表 WHERE 用户名 IN ('ADMIN', 'clerk')")).ok());
            db.value().reset();
            db = Database::open(d);
            QVERIFY2(db.ok(), qPrintable(db.error()));
            sql::Query again((*db)->connection());
            QVERIFY(sql::exec(again, QStringLiteral("INSERT INTO 用户表(用户名, 密码) VALUES('CLERK', 'z')"))
                        .is(ErrorKind::Conflict));
        }
    }

    // A window's connection carries its limits, also once it connected again after a loss: a lock
    // held elsewhere ends its wait as busy.
    void aWindowsStatementsAreBounded() {
        ConnectionDescription d = testDatabase(m_dir, QString());
        d.lockLimitMs = 200;
        d.statementLimitMs = 60000;
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        const auto limits = [&] {
            return sql::singleValue(c, QStringLiteral("SELECT current_setting('lock_timeout') || ' ' || "
                                                      "current_setting('statement_timeout')"))
                .value()
                .toString();
        };
        QCOMPARE(limits(), QStringLiteral("200ms 1min"));
        runOn(d, {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backendOf(c))});
        QVERIFY(sql::singleValue(c, QStringLiteral("SELECT 1")).is(ErrorKind::Io));
        QCOMPARE(limits(), QStringLiteral("200ms 1min"));

        const qint64 id = GoodsStore(**db).insert(goodsNamed(QStringLiteral("椅"))).value();
        QSqlDatabase other = testserver::connect(d, QStringLiteral("other"));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN")));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("LOCK TABLE 商品信息 IN EXCLUSIVE MODE")));
        Goods g = goodsNamed(QStringLiteral("凳"));
        g.id = id;
        const Status held = GoodsStore(**db).update(g);
        QVERIFY2(held.is(ErrorKind::Busy), qPrintable(held.error()));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    // Another workstation holds a row: the wait ends in a busy failure, not in an endless wait.
    void aHeldRowIsBusy() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const qint64 id = GoodsStore(**db).insert({0, QStringLiteral("椅"), {}, {}, {}, {}, {}}).value();
        QSqlDatabase other = testserver::connect(d, QStringLiteral("other"));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN")));
        QVERIFY(
            QSqlQuery(other).exec(QStringLiteral("UPDATE 商品信息 SET 单位 = '把' WHERE ID = %1").arg(id)));
        sql::Query q((*db)->connection());
        QVERIFY(sql::exec(q, QStringLiteral("SET lock_timeout = '50ms'")).ok());
        const Status held =
            sql::exec(q, QStringLiteral("UPDATE 商品信息 SET 单位 = '个' WHERE ID = ?"), {id});
        QVERIFY2(held.is(ErrorKind::Busy), qPrintable(held.error()));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    // The server ends the connection (a restart, an administrator): the next statement fails with
    // the words the operator is shown, then the server's own text.
    void aLostConnectionIsSaidSo() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        const qlonglong pid =
            sql::singleValue(c, QStringLiteral("SELECT pg_backend_pid()")).value().toLongLong();
        runOn(d, {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)});
        Result<QVariant> after = sql::singleValue(c, QStringLiteral("SELECT count(*) FROM 商品信息"));
        QVERIFY(after.is(ErrorKind::Io));
        QVERIFY2(after.error().startsWith(QStringLiteral("与数据库服务器的连接已断开：")),
                 qPrintable(after.error()));
        QVERIFY2(after.error().size() > 20, qPrintable(after.error()));
    }

    static qlonglong backendOf(const QSqlDatabase& c) {
        return sql::singleValue(c, QStringLiteral("SELECT pg_backend_pid()")).value().toLongLong();
    }
    static Goods goodsNamed(const QString& name) {
        Goods g;
        g.name = name;
        return g;
    }

    // After the server ended the connection, the next statement connects again: statements it had
    // prepared are prepared anew, and the window still hears what others change.
    void theNextStatementConnectsAgain() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        ChangeWatch watch(**db);
        QSignalSpy changed(&watch, &ChangeWatch::changedElsewhere);
        const QString count = QStringLiteral("SELECT count(*) FROM 商品信息");
        QCOMPARE(sql::singleValue(c, count).value().toLongLong(), 0);
        const qlonglong before = backendOf(c);
        runOn(d, {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before)});
        QVERIFY(sql::singleValue(c, count).is(ErrorKind::Io)); // whether it ran there is unknown

        QCOMPARE(sql::singleValue(c, count).value().toLongLong(), 0);
        QVERIFY(backendOf(c) != before);
        changed.clear();
        auto other = Database::open(d);
        QVERIFY(other.ok());
        QVERIFY(GoodsStore(**other).insert(goodsNamed(QStringLiteral("螺丝"))).ok());
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 2000);
    }

    // The server ended the connection inside a transaction: its later statements fail rather than
    // run on a new connection, each on its own, and nothing of it is written.
    void aTransactionCutOffWritesNothing() {
        const ConnectionDescription d = testDatabase(m_dir, QString());
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QSqlDatabase c = (*db)->connection();
        {
            Transaction t(c, Transaction::Mode::Write);
            QVERIFY(GoodsStore(**db).insert(goodsNamed(QStringLiteral("螺丝"))).ok());
            runOn(d, {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backendOf(c))});
            QVERIFY(GoodsStore(**db).insert(goodsNamed(QStringLiteral("垫圈"))).is(ErrorKind::Io));
            QVERIFY(GoodsStore(**db).insert(goodsNamed(QStringLiteral("螺母"))).is(ErrorKind::Io));
            const Status committed = t.commit();
            QVERIFY(committed.is(ErrorKind::Io));
            QVERIFY2(committed.error().startsWith(QStringLiteral("与数据库服务器的连接已断开")),
                     qPrintable(committed.error()));
        }
        QCOMPARE(sql::singleValue(c, QStringLiteral("SELECT count(*) FROM 商品信息")).value().toLongLong(),
                 0);
        QVERIFY(GoodsStore(**db).insert(goodsNamed(QStringLiteral("垫片"))).ok());
    }
};

QTEST_GUILESS_MAIN(TestServerDatabase)
#include "test_serverdatabase.moc"
