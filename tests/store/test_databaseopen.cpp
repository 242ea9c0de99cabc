/*
 * Tests Database::open on files that are new, of an older schema, not ours, damaged or locked. For
 * each refusal it checks the exact message, the ErrorKind, and that the file's bytes are
 * unchanged. Older files are made by creating a current file, undoing one upgrade step through
 * runRaw's separate connection and setting user_version back, so the next open must redo that
 * step. makeFilled gives a file large enough that truncating or overwriting bytes hits real pages.
 * Separate cases cover which PostgreSQL hosts count as this computer and how refused writes are
 * worded.
 */
#include "store/database.h"
#include "store/goodsstore.h"
#include "store/schema.h"
#include "store/sqlquery.h"

#include "../support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Opening a file that is not a sound database of ours: the message says which case it is (not ours,
// damaged, in use), says once that the file was left alone, and the file is byte for byte as it was.
class TestDatabaseOpen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A database of ours with enough rows to span many pages.
    static void makeFilled(const QString& path) {
        // Opens through the program's own code, so the file gets the full current schema before
        // rows go in.
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        GoodsStore goods(**db);
        // One transaction around all 300 inserts keeps filling the file quick.
        QVERIFY((*db)->connection().transaction());
        for (int i = 0; i < 300; ++i) {
            Goods g;
            // Each name repeats its text eight times, for example "商品7商品7…", so rows are long and
            // the file spans many pages.
            g.name = QStringLiteral("商品%1").arg(i).repeated(8);
            QVERIFY(goods.insert(g).ok());
        }
        QVERIFY((*db)->connection().commit());
    }
    // Runs `statements` on `path` through a connection of its own.
    static void runRaw(const QString& path, const QStringList& statements) {
        {
            // The connection name "raw" keeps it apart from the connection Database::open makes.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const QString& statement : statements)
                QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    // The %1 is left in the template for the path, and `what` follows the closing quote directly,
    // as in "数据库“…”缺少数据表“主信息”".
    static QString incomplete(const QString& what) {
        return QStringLiteral("数据库“%1”") + what +
               QStringLiteral("，不是完整的本软件数据库，已拒绝打开。请从备份恢复数据库。文件未作任何改动。");
    }
    // The path is shown with native separators, and `why` fills the brackets. An empty `why` gives
    // the prefix the truncated cases compare against.
    static QString damaged(const QString& path, const QString& why) {
        return QStringLiteral("数据库“%1”已损坏，无法打开（%2）。请从备份恢复数据库。文件未作任何改动。")
            .arg(QDir::toNativeSeparators(path), why);
    }

private slots:
    void newDatabaseLeavesNothingElseBehind() {
        QTemporaryDir dir;
        auto db =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // Opening a new file leaves only the database itself in the folder, with no -journal or
        // other side file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("DataBase.mdb")});
    }

    // A file of an earlier schema gains a unique 发票号 when it opens; one that already stores a
    // number twice keeps its plain index and opens all the same.
    // Only a server on another computer counts as reached over the network: a connection to it
    // without TLS is warned of in the main window's status line.
    void serverOnThisComputer_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        // An empty host counts as this computer.
        QTest::newRow("libpq's default socket") << QString() << true;
        QTest::newRow("a socket folder") << QStringLiteral("/var/run/postgresql") << true;
        // Surrounding spaces and letter case are ignored.
        QTest::newRow("localhost") << QStringLiteral(" LocalHost ") << true;
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << true;
        QTest::newRow("office server") << QStringLiteral("192.168.1.10") << false;
        QTest::newRow("a name") << QStringLiteral("db.office.lan") << false;
        // A name that merely begins with "localhost" is another computer.
        QTest::newRow("a name starting like localhost") << QStringLiteral("localhost.evil.example") << false;
    }
    void serverOnThisComputer() {
        QFETCH(QString, host);
        QFETCH(bool, local);
        ConnectionDescription d;
        d.backend = ConnectionDescription::Backend::Postgresql;
        d.host = host;
        QCOMPARE(d.onThisComputer(), local);
    }

    void numbersBecomeUniqueUnlessAlreadyRepeated_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("unique");
        QTest::newRow("distinct") << QStringLiteral("00000002") << true;
        QTest::newRow("repeated") << QStringLiteral("00000001") << false;
    }
    void numbersBecomeUniqueUnlessAlreadyRepeated() {
        QFETCH(QString, second);
        QFETCH(bool, unique);
        const QString path = m_dir.filePath(QStringLiteral("schema3-%1.mdb").arg(second));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // Swapping the unique index for a plain one and going back to version 3 makes the next
        // open redo the step. The second row is either a new number or a repeat of 00000001.
        runRaw(path, {QStringLiteral("DROP INDEX 主信息_发票号"),
                      QStringLiteral("CREATE INDEX 主信息_发票号 ON 主信息(发票号)"),
                      QStringLiteral("INSERT INTO 主信息(发票号) VALUES('00000001')"),
                      QStringLiteral("INSERT INTO 主信息(发票号) VALUES('%1')").arg(second),
                      QStringLiteral("PRAGMA user_version = 3")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        // The insert of a third 00000001 must fail exactly when the upgrade made the index unique,
        // that is, when the stored numbers were distinct.
        QCOMPARE(q.exec(QStringLiteral("INSERT INTO 主信息(发票号) VALUES('00000001')")), !unique);
    }

    // A file of schema 4 gains the index the statistics sum from.
    void linesByRateIndexIsAdded() {
        const QString path = m_dir.filePath(QStringLiteral("schema4.mdb"));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // With the index dropped and the version set to 4, the open below must create it again.
        runRaw(path, {QStringLiteral("DROP INDEX 开出商品明细_税率金额"),
                      QStringLiteral("PRAGMA user_version = 4")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        QVERIFY(
            q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM "
                                  "sqlite_master WHERE type = 'index' AND name = '开出商品明细_税率金额'")) &&
            q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        QCOMPARE(q.value(1).toInt(), 1);
    }

    // A file of schema 7 gains the index of the invoice dates not written yyyy-MM-dd, holding those
    // alone, so a date range finds them without a pass over every invoice.
    void untidyDatesIndexIsAdded() {
        const QString path = m_dir.filePath(QStringLiteral("schema7.mdb"));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // The three dates are one in yyyy-MM-dd form, one with slashes and one NULL. Only the
        // slash form may be found: NULL makes the NOT GLOB condition NULL, so that row is not
        // selected.
        runRaw(path, {QStringLiteral("DROP INDEX 主信息_开票日期_其他写法"),
                      QStringLiteral("INSERT INTO 主信息(发票号, 开票日期) VALUES('00000001', '2026-03-05'), "
                                     "('00000002', '2026/3/6'), ('00000003', NULL)"),
                      QStringLiteral("PRAGMA user_version = 7")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        // INDEXED BY makes SQLite fail the statement if the named index is missing. A successful
        // exec therefore proves the upgrade created it.
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                      "group_concat(开票日期) FROM 主信息 INDEXED BY 主信息_开票日期_其他写法 "
                                      "WHERE NOT (开票日期 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]')")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        QCOMPARE(q.value(1).toString(), QStringLiteral("2026/3/6"));
    }

    // A file of schema 9 gains the rolls of stock and the index of the invoices by 地区代码, and
    // keeps its invoices.
    void stockRollsAreAdded() {
        const QString path = m_dir.filePath(QStringLiteral("schema9.mdb"));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // The roll table and the index are dropped and the version set back to 9. One invoice is
        // kept to show existing rows survive the upgrade.
        runRaw(path, {QStringLiteral("DROP TABLE 发票领用存"), QStringLiteral("DROP INDEX 主信息_地区代码"),
                      QStringLiteral("INSERT INTO 主信息(发票号, 地区代码) VALUES('00000001', '3200261130')"),
                      QStringLiteral("PRAGMA user_version = 9")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        // Again INDEXED BY proves 主信息_地区代码 exists. The roll table comes back empty.
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                      "(SELECT count(*) FROM 发票领用存), "
                                      "(SELECT 发票号 FROM 主信息 INDEXED BY 主信息_地区代码 WHERE 地区代码 = '3200261130')")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toString(), QStringLiteral("00000001"));
    }

    // A file of schema 5 gains the row version of each invoice, 0 for those it stores.
    void rowVersionIsAdded() {
        const QString path = m_dir.filePath(QStringLiteral("schema5.mdb"));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // Dropping the column and going back to version 5 makes the open add the column again.
        runRaw(path, {QStringLiteral("ALTER TABLE 主信息 DROP COLUMN hemlun_row_version"),
                      QStringLiteral("INSERT INTO 主信息(发票号) VALUES('00000001')"),
                      QStringLiteral("PRAGMA user_version = 5")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                      "hemlun_row_version FROM 主信息")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        // The row stored before the upgrade must carry 0 as a 64-bit integer.
        QCOMPARE(q.value(1), QVariant(qint64(0)));
    }

    // A file of schema 12 gains each invoice's 票种 (专用发票 for those it stores), each line's 税率类型
    // as its 税率 implies (text no number reads counts as zero) and the table of red-letter links.
    void invoiceKindsAreAdded() {
        const QString path = m_dir.filePath(QStringLiteral("schema12.mdb"));
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(path)).ok());
        // All three schema-12 additions are removed, and lines are stored with 税率 given as number,
        // text, zero, text that is no number, and NULL.
        runRaw(path, {QStringLiteral("ALTER TABLE 主信息 DROP COLUMN 票种"),
                      QStringLiteral("ALTER TABLE 开出商品明细 DROP COLUMN 税率类型"),
                      QStringLiteral("DROP TABLE 红字发票"),
                      QStringLiteral("INSERT INTO 主信息(发票号) VALUES('00000001')"),
                      QStringLiteral("INSERT INTO 开出商品明细(发票号, 税率) VALUES('00000001', 0.13), "
                                     "('00000001', '0.09'), ('00000001', 0), ('00000001', '无'), ('00000001', NULL)"),
                      QStringLiteral("PRAGMA user_version = 12")});
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), (SELECT 票种 FROM 主信息), "
                                      "(SELECT group_concat(税率类型, ',') FROM (SELECT 税率类型 FROM 开出商品明细 ORDER BY ID)), "
                                      "(SELECT count(*) FROM 红字发票)")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), schema::kVersion);
        QCOMPARE(q.value(1).toString(), QStringLiteral("专用发票"));
        // Worked: 0.13 and '0.09' become 税率; 0, '无' and NULL all become 零税率, in ID order.
        QCOMPARE(q.value(2).toString(), QStringLiteral("税率,税率,零税率,零税率,零税率"));
        QCOMPARE(q.value(3).toInt(), 0);
    }

    // A write the disk or the file refuses is said in the operator's words, naming the database.
    void writeFailuresAreSaidInChinese_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("expected");
        // With max_page_count at 1, any write that needs a new page fails the way a full disk
        // does.
        QTest::newRow("disk full") << QStringLiteral("PRAGMA max_page_count = 1")
                                   << QStringLiteral("磁盘已满，无法写入数据库“%1”");
        // query_only makes SQLite refuse every write, which the program reports as a read-only
        // database.
        QTest::newRow("read-only") << QStringLiteral("PRAGMA query_only = 1")
                                   << QStringLiteral("数据库“%1”是只读的，无法写入");
    }
    void writeFailuresAreSaidInChinese() {
        QFETCH(QString, limit);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(QStringLiteral("full-%1.mdb").arg(QString::number(qHash(limit))));
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        sql::Query set((*db)->connection());
        QVERIFY(sql::exec(set, limit).ok());
        sql::Query insert((*db)->connection());
        // A 100000-character name is far larger than one page, so the write needs new pages.
        const Status s = sql::exec(insert, QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES(?)"),
                                   {QString(100000, QLatin1Char('x'))});
        QCOMPARE(s.error(), expected.arg(QDir::toNativeSeparators(path)));
    }

    void refusedFilesAreLeftUntouched_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // the whole message, or "…" + its end for SQLite's wording
        QTest::addColumn<int>("failure");      // ErrorKind
        const QString end = QStringLiteral("）。请从备份恢复数据库。文件未作任何改动。");
        // An empty file is refused as Damaged with its own reason, not as a file that is not ours.
        QTest::newRow("zero bytes") << QStringLiteral("empty")
                                    << damaged(QStringLiteral("%1"), QStringLiteral("文件长度为零"))
                                    << int(ErrorKind::Damaged);
        QTest::newRow("zeroed") << QStringLiteral("zeroed")
                                << damaged(QStringLiteral("%1"), QStringLiteral("文件开头全部为零"))
                                << int(ErrorKind::Damaged);
        // The middle of this message is SQLite's own wording, so only its start and end are
        // compared; the leading "…" marks that.
        QTest::newRow("truncated") << QStringLiteral("truncated") << QStringLiteral("…") + end
                                   << int(ErrorKind::Damaged);
        QTest::newRow("damaged table list")
            << QStringLiteral("scribbled") << QStringLiteral("…") + end << int(ErrorKind::Damaged);
        QTest::newRow("a PDF written over it")
            << QStringLiteral("pdf")
            << QStringLiteral("文件“%1”不是本软件的数据库，已拒绝打开。文件未作任何改动。")
            << int(ErrorKind::Refused);
        QTest::newRow("ours without tables")
            << QStringLiteral("no tables") << incomplete(QStringLiteral("缺少数据表“主信息”"))
            << int(ErrorKind::Damaged);
        QTest::newRow("ours without a column")
            << QStringLiteral("no column") << incomplete(QStringLiteral("缺少数据表“用户表”的列“密码”"))
            << int(ErrorKind::Damaged);
        QTest::newRow("ours at an unknown version")
            << QStringLiteral("version 0") << incomplete(QStringLiteral("的结构版本（0）无法识别"))
            << int(ErrorKind::Damaged);
        // Several foreign objects are named in one message, joined with "、", triggers before
        // views.
        const QString foreign = QStringLiteral("数据库“%1”含有不属于本软件的%2（可能在写入数据时删改数据），"
                                               "已拒绝打开。请删除它们或从备份恢复数据库。文件未作任何改动。");
        QTest::newRow("a trigger of another program")
            << QStringLiteral("trigger") << foreign.arg(QStringLiteral("%1"), QStringLiteral("触发器“清空买方”"))
            << int(ErrorKind::Refused);
        // The trigger is put into a file set back to version 5. It must be refused before any
        // upgrade step touches the file.
        QTest::newRow("an older file with a trigger, before it is brought forward")
            << QStringLiteral("older trigger")
            << foreign.arg(QStringLiteral("%1"), QStringLiteral("触发器“清空买方”"))
            << int(ErrorKind::Refused);
        QTest::newRow("a view and a trigger")
            << QStringLiteral("view")
            << foreign.arg(QStringLiteral("%1"), QStringLiteral("触发器“清空买方”、视图“全部”"))
            << int(ErrorKind::Refused);
        QTest::newRow("in use by another program")
            << QStringLiteral("busy")
            << QStringLiteral("数据库“%1”正被其他程序使用，请关闭该程序后再试。文件未作任何改动。")
            << int(ErrorKind::Busy);
    }
    void refusedFilesAreLeftUntouched() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QFETCH(int, failure);
        const QString path = m_dir.filePath(kind + QStringLiteral(".mdb"));
        if (kind == QLatin1String("empty")) {
            QVERIFY(filebytes::write(path, QByteArray()));
        } else if (kind == QLatin1String("zeroed")) {
            // 8192 bytes of zeros, so every header byte is zero.
            QVERIFY(filebytes::write(path, QByteArray(8192, '\0')));
        } else if (kind == QLatin1String("pdf")) {
            QVERIFY(filebytes::write(path,
                                     "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"));
        } else if (kind == QLatin1String("no tables")) {
            // The file carries our application id and current version but no tables, so it is
            // judged ours and incomplete.
            runRaw(path, {QStringLiteral("PRAGMA application_id = %1").arg(schema::kApplicationId),
                          QStringLiteral("PRAGMA user_version = %1").arg(schema::kVersion)});
        } else if (kind == QLatin1String("no column")) {
            makeFilled(path);
            runRaw(path, {QStringLiteral("ALTER TABLE 用户表 DROP COLUMN 密码")});
        } else if (kind.endsWith(QLatin1String("trigger")) || kind == QLatin1String("view")) {
            makeFilled(path);
            runRaw(path, {QStringLiteral("CREATE TRIGGER 清空买方 AFTER UPDATE ON 主信息 BEGIN DELETE FROM 购货单位; END")});
            if (kind == QLatin1String("older trigger"))
                runRaw(path, {QStringLiteral("PRAGMA user_version = 5")});
            if (kind == QLatin1String("view"))
                runRaw(path, {QStringLiteral("CREATE VIEW 全部 AS SELECT * FROM 主信息")});
        } else if (kind == QLatin1String("version 0")) {
            makeFilled(path);
            runRaw(path, {QStringLiteral("PRAGMA user_version = 0")});
        } else {
            makeFilled(path);
            QByteArray content = filebytes::read(path);
            // The file must exceed eight 4096-byte pages, so cutting it in half removes whole
            // pages.
            QVERIFY(content.size() > 8 * 4096);
            if (kind == QLatin1String("truncated"))
                content.truncate(content.size() / 2);
            else if (kind == QLatin1String("scribbled"))
                content.replace(100, 200, QByteArray(200, '\xff'));
            QVERIFY(filebytes::write(path, content));
        }

        // Another program holds the file for writing while we try.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        // An exclusive transaction on the other connection keeps the file locked while the program
        // tries to open it.
        if (kind == QLatin1String("busy")) {
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // The bytes are read only after the file is made and locked, so the later comparison
        // covers just what Database::open did.
        const QByteArray before = filebytes::read(path);

        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY(!db.ok());
        if (expected.startsWith(QStringLiteral("…"))) {
            // For SQLite-worded cases, the start is the damaged message cut at its opening
            // bracket.
            QVERIFY2(db.error().startsWith(damaged(path, QString()).section(QStringLiteral("（"), 0, 0)),
                     qPrintable(db.error()));
            QVERIFY2(db.error().endsWith(expected.mid(1)), qPrintable(db.error()));
        } else {
            QCOMPARE(db.error(), expected.arg(QDir::toNativeSeparators(path)));
        }
        // However the message is built, the sentence saying the file was left alone appears
        // exactly once.
        QCOMPARE(db.error().count(QStringLiteral("文件未作任何改动")), 1);
        QCOMPARE(int(db.kind()), failure);

        if (other.isOpen()) {
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        // The handle is dropped before removeDatabase, so Qt does not find the connection still in
        // use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(filebytes::read(path), before);
        // No rollback journal may be left behind, since its presence would change the file at its
        // next open.
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseOpen)
#include "test_databaseopen.moc"
