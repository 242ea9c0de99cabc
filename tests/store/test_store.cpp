/*
 * Exercises the store layer against a real database, one freshly opened file per test, through the
 * invoice, party, goods, user and print-settings stores and the raw Qt SQL connection. Small
 * helpers build invoice headers, cipher areas and lines with fixed values, so each test changes
 * only the fields it checks. Tests that model two workstations open a second Database on the same
 * connection description, often on their own threads. Two semaphores hold those threads until each
 * has opened its connection, then release them together so their writes collide. Some tests run
 * only on the embedded file engine and some only on a server, chosen by testOnServer().
 */
#include "../support/damagedpage.h"
#include "../support/testdatabase.h"
#include "store/database.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"
#include "store/schema.h"
#include "store/sqlquery.h"
#include "store/userstore.h"

#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {

// Builds a header with the given number and date and every total set to "0", so a header inserted
// with no lines already has totals that match an empty line set.
InvoiceHeader header(const QString& number, const QString& date = QStringLiteral("2026-05-09")) {
    InvoiceHeader h;
    h.number = number;
    h.date = date;
    h.areaCode = QStringLiteral("4400");
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    h.version = QStringLiteral("84");
    return h;
}

// Every one of the four cipher lines gets the same text, so a test can compare any single line,
// such as lines[3], to learn which cipher area was stored.
CipherArea cipher(const QString& first = QStringLiteral("0123456789/*-+<>01234")) {
    CipherArea c;
    c.lines = {first, first, first, first};
    return c;
}

// A line for invoice number, with only amount and tax set by the caller; the other fields are
// fixed, so unitPrice's trailing zeros can be checked when it is read back.
InvoiceLine line(const QString& number, const QString& amount, const QString& tax) {
    InvoiceLine l;
    l.invoiceNumber = number;
    l.goodsName = QStringLiteral("办公椅");
    l.amount = amount;
    l.tax = tax;
    l.unitPrice = QStringLiteral("100.00000000");
    l.unitPriceWithTax = QStringLiteral("117");
    l.taxRate = QStringLiteral("0.17");
    return l;
}

// Counts the rows of a table named by the test itself; it reads the first column of the first row
// without checking whether exec or next succeeded.
int rowCount(const Database& db, const QString& table) {
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

} // namespace

// Each test slot runs between init() and cleanup(), so every test starts on an empty database of
// its own and leaves nothing behind for the next one.
class TestStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The database the current test works on; cleanup() drops it so that the file's connection is
    // released before the next test opens another.
    std::shared_ptr<Database> m_db;

    // The static counter gives each call a new file name (db1.mdb, db2.mdb, ...) inside the one
    // temporary directory, so no test sees another's data; a failed open ends the whole run
    // through qFatal instead of failing a single test.
    std::shared_ptr<Database> openFresh() {
        static int n = 0;
        Result<std::shared_ptr<Database>> r =
            Database::open(testDatabase(m_dir, QStringLiteral("db%1.mdb").arg(++n)));
        if (!r)
            qFatal("open failed: %s", qPrintable(r.error()));
        return r.value();
    }

private slots:
    void init() { m_db = openFresh(); }
    void cleanup() { m_db.reset(); }

    // A new file must come with its schema and default rows already in place: the print option
    // string, one selected template folder named 默认模板, and no users.
    void newDatabaseHasTablesAndDefaultContent() {
        // The system's nine tables, 打印机校准, 发票领用存, 作废发票, 红字发票 and 操作日志.
        QCOMPARE(testTableCount(m_db->connection()), 14);
        QCOMPARE(PrintSettingsStore(*m_db).optionString().value(), QStringLiteral("1,1,1,1,1,1,1,1,1,0,1,0"));
        const auto folders = PrintSettingsStore(*m_db).folders().value();
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders[0].name, QStringLiteral("默认模板"));
        QVERIFY(folders[0].selected);
        QCOMPARE(UserStore(*m_db).count().value(), 0);
        // Column names match without regard to letter case.
        QSqlQuery q(m_db->connection());
        // Asking for one column under three spellings succeeds only if the engine matches column
        // names regardless of case.
        QVERIFY(q.exec(QStringLiteral("SELECT id, Id, ID FROM 主信息")));
    }

    // Closing and reopening the same description must keep the inserted invoice, and must not add
    // the default content a second time: 打印选项 still holds exactly one row.
    void reopeningKeepsData() {
        const ConnectionDescription where = m_db->description();
        InvoiceStore(*m_db).insert(header(QStringLiteral("00000001")), cipher());
        // Dropping the only handle closes the file before it is opened again through the saved
        // description.
        m_db.reset();
        auto again = Database::open(where);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QVERIFY(InvoiceStore(*again.value()).exists(QStringLiteral("00000001")).value());
        QCOMPARE(rowCount(*again.value(), QStringLiteral("打印选项")), 1);
    }

    // Three kinds of file that are not this program's database: a plain byte file, an SQLite file
    // with none of this program's markers, and an SQLite file carrying the program's application
    // id but a user_version one above schema::kVersion.
    void foreignFilesAreRefusedAndLeftUntouched_data() {
        QTest::addColumn<QByteArray>("content");
        // The explicit length of 25 keeps the embedded NUL byte and the text after it; the
        // char-pointer constructor alone would stop at the NUL.
        QTest::newRow("text") << QByteArray("Standard Jet DB\0 not ours", 25);
        QTest::newRow("other sqlite") << QByteArray("sqlite");
        QTest::newRow("newer version") << QByteArray("newer");
    }
    // Opening any of these files must fail with a non-empty message and must leave every byte of
    // the file as it was before the attempt.
    void foreignFilesAreRefusedAndLeftUntouched() {
        if (testOnServer())
            QSKIP("files of the embedded engine");
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(
            QStringLiteral("foreign-%1.mdb").arg(QString::fromLatin1(QTest::currentDataTag())));
        // The SQLite variants are made through a raw Qt connection; the inner braces end every
        // QSqlDatabase and QSqlQuery copy before removeDatabase, which Qt requires for a
        // connection that is no longer in use.
        if (content == "sqlite" || content == "newer") {
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE t(x)")));
                if (content == "newer") {
                    QVERIFY(q.exec(QStringLiteral("PRAGMA application_id = %1").arg(schema::kApplicationId)));
                    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schema::kVersion + 1)));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("make"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The file's bytes are read before the open so that any change made by Database::open
        // shows up in the final comparison.
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        auto r = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY(!r.ok());
        QVERIFY(!r.error().isEmpty());
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // Quotes, a semicolon and SQL keywords inside a value must come back unchanged, which holds
    // only if the stores pass values as bound parameters rather than text pasted into the
    // statement.
    void textIsStoredAsTyped() {
        const QString tricky = QStringLiteral("O'Brien \"公司\"; DROP TABLE 主信息; --");
        PartyStore buyers(*m_db, PartyStore::Kind::Buyer);
        Party buyer;
        buyer.name = buyer.taxId = tricky;
        // A bank made of one space must be read back as one space, neither trimmed nor turned into
        // an empty value.
        buyer.bank = QStringLiteral(" ");
        const qint64 id = buyers.insert(buyer).value();
        auto found = buyers.byName(tricky).value();
        QVERIFY(found.has_value());
        QCOMPARE(found->id, id);
        QCOMPARE(found->taxId, tricky);
        QCOMPARE(found->bank, QStringLiteral(" "));

        InvoiceStore invoices(*m_db);
        InvoiceHeader h = header(tricky);
        h.remarks[0] = tricky;
        // A leading byte-order mark is part of the text too.
        h.remarks[1] = QStringLiteral("\uFEFF备注");
        QVERIFY(invoices.insert(h, cipher()).ok());
        QCOMPARE(invoices.byNumber(tricky).value()->remarks[0], tricky);
        QCOMPARE(invoices.byNumber(tricky).value()->remarks[1], h.remarks[1]);
    }

    // Invoices are inserted as 5, 9, 7: latest() picks the highest number text, 00000009, while
    // lastEntered() picks the highest key, the row inserted last, 00000007.
    void latestIsByNumberTextLastEnteredIsById() {
        InvoiceStore s(*m_db);
        for (const char* n : {"00000005", "00000009", "00000007"})
            QVERIFY(s.insert(header(QString::fromLatin1(n)), cipher()).ok());
        QCOMPARE(s.latest().value()->number, QStringLiteral("00000009"));
        QCOMPARE(s.lastEntered().value()->number, QStringLiteral("00000007"));
    }

    // With invoices 1 to 4 and number 2 removed, next() from the first key lands on 3 and
    // previous() from the third key lands on 1; nothing lies before the first or after the last.
    void navigationSkipsGapsAndKeysAreNeverReused() {
        InvoiceStore s(*m_db);
        QVector<qint64> ids;
        for (int i = 1; i <= 4; ++i)
            ids << s.insert(header(QStringLiteral("0000000%1").arg(i)), cipher()).value();
        QVERIFY(s.remove(QStringLiteral("00000002")).ok());
        QCOMPARE(s.next(ids[0]).value()->number, QStringLiteral("00000003"));
        QCOMPARE(s.previous(ids[2]).value()->number, QStringLiteral("00000001"));
        QVERIFY(!s.previous(ids[0]).value().has_value());
        QVERIFY(!s.next(ids[3]).value().has_value());

        // Number 4 is removed and entered again: its new key must exceed the old one, so a key
        // once given out is never handed to a later row.
        QVERIFY(s.remove(QStringLiteral("00000004")).ok());
        const qint64 again = s.insert(header(QStringLiteral("00000004")), cipher()).value();
        QVERIFY(again > ids[3]);
    }

    // Two workstations save the same number at the same moment: exactly one stores it, the other
    // is told of the conflict, and the file holds the invoice once.
    void aNumberIsStoredOnceWhenTwoSaveAtOnce() {
        // Each round uses its own number, 00000000 to 00000009, so after ten rounds each table
        // must hold exactly ten rows, one header and one cipher area per round.
        const ConnectionDescription where = m_db->description();
        for (int round = 0; round < 10; ++round) {
            const QString number = QStringLiteral("%1").arg(round, 8, 10, QLatin1Char('0'));
            // opened counts threads that have their own connection; go holds them until the main
            // thread has seen both, so both inserts start as close together as possible.
            QSemaphore opened;
            QSemaphore go;
            Status outcomes[2];
            // Each thread opens its own Database to stand for a separate workstation; a failed
            // open is recorded as that thread's outcome, and the round then fails its checks.
            const auto save = [&](int i) {
                auto db = Database::open(where);
                opened.release();
                go.acquire();
                outcomes[i] =
                    db ? Status(InvoiceStore(**db).insert(header(number), cipher()).status()) : db.status();
            };
            std::thread first(save, 0);
            std::thread second(save, 1);
            opened.acquire(2);
            go.release(2);
            first.join();
            second.join();
            const int stored = int(outcomes[0].ok()) + int(outcomes[1].ok());
            QCOMPARE(stored, 1);
            // Whichever thread lost must report a Conflict that names the number in the
            // user-facing message.
            const Status& refused = outcomes[0].ok() ? outcomes[1] : outcomes[0];
            QVERIFY2(refused.is(ErrorKind::Conflict), qPrintable(refused.error()));
            QCOMPARE(refused.error(), QStringLiteral("发票号“%1”已存在").arg(number));
        }
        QCOMPARE(rowCount(*m_db, QStringLiteral("主信息")), 10);
        QCOMPARE(rowCount(*m_db, QStringLiteral("密码区")), 10);
    }

    // Another workstation changes the invoice, its header or its lines, or deletes it, after this
    // one read it: this one's save and delete at the version it read, of the header or of a line,
    // are refused and write nothing.
    void aChangeSinceTheReadIsRefused_data() {
        // meanwhile names what the other workstation does after this one's read: save the header,
        // add, change or delete a line, or delete the whole invoice.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("updated"); // what update() answers when it is no refusal
        QTest::addColumn<QString>("refusal");
        // Every change to the invoice or its lines raises its row version, so each of these cases
        // leaves this workstation holding a stale version and gets the same "modified" refusal.
        QTest::newRow("header saved")
            << QStringLiteral("header") << -1 << QStringLiteral("该发票已被其他工作站修改");
        QTest::newRow("line added") << QStringLiteral("add line") << -1
                                    << QStringLiteral("该发票已被其他工作站修改");
        QTest::newRow("line changed")
            << QStringLiteral("change line") << -1 << QStringLiteral("该发票已被其他工作站修改");
        QTest::newRow("line deleted")
            << QStringLiteral("delete line") << -1 << QStringLiteral("该发票已被其他工作站修改");
        // When the invoice is gone, update() finds no row and answers 0 instead of refusing, and
        // the line and remove calls are refused as NotFound with the "deleted" message.
        QTest::newRow("invoice deleted")
            << QStringLiteral("delete") << 0 << QStringLiteral("该发票已被其他工作站删除");
    }
    // This workstation reads the header, together with its rowVersion, before the other connection
    // acts; every later save or delete it makes passes that old version and must be turned away.
    void aChangeSinceTheReadIsRefused() {
        QFETCH(QString, meanwhile);
        QFETCH(int, updated);
        QFETCH(QString, refusal);
        const QString n = QStringLiteral("00000001");
        InvoiceStore mine(*m_db);
        QVERIFY(mine.insert(header(n), cipher()).ok());
        const qint64 lineId = mine.addLine(line(n, QStringLiteral("10"), QStringLiteral("1.7"))).value();
        const InvoiceHeader read = mine.byNumber(n).value().value();

        // A second Database on the same description plays the other workstation; its calls pass no
        // version, so nothing stops them from landing.
        auto other = Database::open(m_db->description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        InvoiceStore theirs(**other);
        InvoiceHeader theirHeader = theirs.byNumber(n).value().value();
        InvoiceLine theirLine = theirs.lines(n).value().value(0);
        theirHeader.remarks[0] = QStringLiteral("他们的");
        theirLine.amount = QStringLiteral("20");
        if (meanwhile == QLatin1String("header"))
            QCOMPARE(theirs.update(theirHeader, cipher()).value(), 1);
        else if (meanwhile == QLatin1String("add line"))
            QVERIFY(theirs.addLine(line(n, QStringLiteral("5"), QStringLiteral("0.85"))).ok());
        else if (meanwhile == QLatin1String("change line"))
            QVERIFY(theirs.updateLine(theirLine, n).ok());
        else if (meanwhile == QLatin1String("delete line"))
            QVERIFY(theirs.deleteLine(lineId, n).ok());
        else
            QVERIFY(theirs.remove(n).ok());
        // The state after the other workstation's change is recorded, so the end of the test can
        // prove that none of the refused calls wrote over it.
        const std::optional<InvoiceHeader> before = mine.byNumber(n).value();
        const QVector<InvoiceLine> linesBefore = mine.lines(n).value();

        InvoiceHeader mineChanged = read;
        mineChanged.remarks[0] = QStringLiteral("我的");
        // A different cipher area ("x") is offered, so a refused update that still wrote the
        // cipher would show up in the lines[3] comparison at the end.
        const Result<int> saved = mine.update(mineChanged, cipher(QStringLiteral("x")));
        if (updated >= 0) {
            QCOMPARE(saved.value(), updated);
        } else {
            QVERIFY(saved.is(ErrorKind::Conflict));
            QCOMPARE(saved.error(), refusal);
        }
        // Line and remove calls at the read version are refused as NotFound when the invoice was
        // deleted and as Conflict otherwise, each with the same refusal message as the header
        // save.
        const ErrorKind refusedAs = updated >= 0 ? ErrorKind::NotFound : ErrorKind::Conflict;
        InvoiceLine myLine = line(n, QStringLiteral("30"), QStringLiteral("5.1"));
        myLine.id = lineId;
        // Both line calls pass read.rowVersion, the header's version before the other
        // workstation's change, so each must be refused whatever happened to the line itself.
        for (const Status& lineRefused :
             {mine.updateLine(myLine, n, read.rowVersion), mine.deleteLine(lineId, n, read.rowVersion)}) {
            QVERIFY2(lineRefused.is(refusedAs), qPrintable(lineRefused.error()));
            QCOMPARE(lineRefused.error(), refusal);
        }
        // The amounts must be those left by the other workstation; for example, after "change
        // line" the line keeps 20, not this workstation's 30.
        const QVector<InvoiceLine> linesAfter = mine.lines(n).value();
        QCOMPARE(linesAfter.size(), linesBefore.size());
        for (int i = 0; i < linesAfter.size(); ++i)
            QCOMPARE(linesAfter[i].amount, linesBefore[i].amount);
        const Status removed = mine.remove(n, read.rowVersion);
        QVERIFY(removed.is(refusedAs));
        QCOMPARE(removed.error(), refusal);
        // Nothing of this workstation's was written over theirs.
        const std::optional<InvoiceHeader> after = mine.byNumber(n).value();
        // When the invoice still exists its remarks, row version and cipher area must equal the
        // other workstation's; when it was deleted it must stay deleted.
        QCOMPARE(after.has_value(), before.has_value());
        if (after) {
            QCOMPARE(after->remarks[0], before->remarks[0]);
            QCOMPARE(after->rowVersion, before->rowVersion);
            QCOMPARE(mine.cipher(n).value()->lines[3], cipher().lines[3]);
        }
    }

    // Saves of one workstation follow each other at the versions they leave; each change raises
    // the version by one.
    void eachChangeRaisesTheRowVersion() {
        // The version trail is 0 after insert, 1 and 2 after two updates, 3 after adding a line
        // and 4 after deleting it; remove at version 4 then succeeds.
        const QString n = QStringLiteral("00000001");
        InvoiceStore s(*m_db);
        QVERIFY(s.insert(header(n), cipher()).ok());
        InvoiceHeader h = s.byNumber(n).value().value();
        QCOMPARE(h.rowVersion, qint64(0));
        QCOMPARE(s.update(h, cipher()).value(), 1);
        // The header object is not refreshed by update(), so the test raises its version by hand
        // to match the row before saving again.
        h.rowVersion += 1;
        QCOMPARE(s.update(h, cipher()).value(), 1);
        const qint64 lineId = s.addLine(line(n, QStringLiteral("1"), QStringLiteral("0.17"))).value();
        QCOMPARE(s.byNumber(n).value()->rowVersion, qint64(3));
        QVERIFY(s.deleteLine(lineId, n).ok());
        QCOMPARE(s.byNumber(n).value()->rowVersion, qint64(4));
        QVERIFY(s.remove(n, 4).ok());
        QVERIFY(!s.exists(n).value());
    }

    // Two workstations save the invoice they both read at the same moment: one update lands, the
    // other is refused; neither is lost without a word.
    void oneOfTwoSimultaneousSavesIsRefused() {
        // One invoice is shared by all rounds; each round rereads it so that both threads start
        // from the version the previous round left.
        const QString n = QStringLiteral("00000001");
        QVERIFY(InvoiceStore(*m_db).insert(header(n), cipher()).ok());
        const ConnectionDescription where = m_db->description();
        for (int round = 0; round < 10; ++round) {
            const InvoiceHeader read = InvoiceStore(*m_db).byNumber(n).value().value();
            QSemaphore opened;
            QSemaphore go;
            // Result<int> has no empty state to start from, so both slots begin as the value 0 and
            // are overwritten by each thread.
            Result<int> outcomes[2] = {0, 0};
            const auto save = [&](int i) {
                auto db = Database::open(where);
                opened.release();
                go.acquire();
                InvoiceHeader h = read;
                // Each thread writes its own index into the remarks, so the stored text shows
                // which of the two saves landed.
                h.remarks[0] = QStringLiteral("工作站%1").arg(i);
                outcomes[i] = db ? InvoiceStore(**db).update(h, cipher()) : Result<int>(db.status());
            };
            std::thread first(save, 0);
            std::thread second(save, 1);
            opened.acquire(2);
            go.release(2);
            first.join();
            second.join();
            const int saved = int(outcomes[0].ok()) + int(outcomes[1].ok());
            QCOMPARE(saved, 1);
            const Result<int>& refused = outcomes[0].ok() ? outcomes[1] : outcomes[0];
            QVERIFY2(refused.is(ErrorKind::Conflict), qPrintable(refused.error()));
            // The stored remarks must be the winner's, and the version must have risen by exactly
            // one, proving that the refused save wrote nothing.
            const InvoiceHeader now = InvoiceStore(*m_db).byNumber(n).value().value();
            QCOMPARE(now.remarks[0], QStringLiteral("工作站%1").arg(outcomes[0].ok() ? 0 : 1));
            QCOMPARE(now.rowVersion, read.rowVersion + 1);
        }
    }

    // Two workstations remove the last two accounts that can log in, at once: one removal lands,
    // the other is refused, and an account that cannot log in never counts.
    void theLastAccountThatCanLogInStays() {
        // Three accounts are made: 甲 and 乙 have the hash canLogIn accepts, while 丙's marker does
        // not, so removing both 甲 and 乙 would leave no account able to log in.
        UserStore users(*m_db);
        const qint64 first = users.insert({0, QStringLiteral("甲"), QStringLiteral("hash")}).value();
        const qint64 second = users.insert({0, QStringLiteral("乙"), QStringLiteral("hash")}).value();
        users.insert({0, QStringLiteral("丙"), QStringLiteral("[不可用]")});
        // The rule handed to the store decides which accounts count as able to log in; only the
        // exact text "hash" does.
        const auto canLogIn = [](const User& u) { return u.passwordHash == QLatin1String("hash"); };
        const ConnectionDescription where = m_db->description();
        QSemaphore opened;
        QSemaphore go;
        Status outcomes[2];
        // Each thread removes a different usable account, so either removal alone is allowed but
        // both together are not.
        const auto remove = [&](int i) {
            auto db = Database::open(where);
            opened.release();
            go.acquire();
            // A Busy answer is retried until the store returns anything else, so the outcome
            // checked is always the store's own decision, never a lock timeout.
            for (;;) {
                outcomes[i] = db ? UserStore(**db).removeKeepingOneUsable(i == 0 ? first : second, canLogIn)
                                 : db.status();
                if (!outcomes[i].is(ErrorKind::Busy)) // the embedded file lets one writer in at a time
                    break;
            }
        };
        std::thread a(remove, 0);
        std::thread b(remove, 1);
        opened.acquire(2);
        go.release(2);
        a.join();
        b.join();
        // Exactly one removal lands; the other is Refused with the user-facing message, leaving 丙
        // and one usable account, 2 in all.
        QCOMPARE(int(outcomes[0].ok()) + int(outcomes[1].ok()), 1);
        const Status& refused = outcomes[0].ok() ? outcomes[1] : outcomes[0];
        QVERIFY(refused.is(ErrorKind::Refused));
        QCOMPARE(refused.error(), QStringLiteral("至少需要保留一个用户！"));
        QCOMPARE(users.count().value(), 2);
    }

    // Dropping 密码区 makes the cipher-area write fail after the header row could already have been
    // written; the insert must fail naming that table and leave 主信息 empty.
    void insertIsAllOrNothing() {
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("DROP TABLE 密码区")));
        InvoiceStore s(*m_db);
        auto r = s.insert(header(QStringLiteral("00000001")), cipher());
        QVERIFY(!r.ok());
        QVERIFY(r.error().contains(QStringLiteral("密码区")));
        QCOMPARE(rowCount(*m_db, QStringLiteral("主信息")), 0);
    }

    // update() answers the number of invoices it changed: 1 for an existing number, when it also
    // replaces the check code and cipher area, and 0 for an unknown one.
    void updateReportsWhenNoInvoiceMatches() {
        InvoiceStore s(*m_db);
        QVERIFY(s.insert(header(QStringLiteral("00000001")), cipher()).ok());
        InvoiceHeader h = header(QStringLiteral("00000001"));
        h.checkCode = QStringLiteral("12345678901234567890");
        QCOMPARE(s.update(h, cipher(QStringLiteral("x"))).value(), 1);
        QCOMPARE(s.byNumber(QStringLiteral("00000001")).value()->checkCode, h.checkCode);
        QCOMPARE(s.cipher(QStringLiteral("00000001")).value()->lines[3], QStringLiteral("x"));
        h.number = QStringLiteral("00000099");
        QCOMPARE(s.update(h, cipher()).value(), 0);
        // An update that matched no invoice must not create a cipher area either, so 密码区 still
        // holds only the first invoice's row.
        QCOMPARE(rowCount(*m_db, QStringLiteral("密码区")), 1);
    }

    // The totals are the sums of the lines' cents, 总金额 their sum.
    void lineChangesRewriteTotalsInCents() {
        // Each line change recomputes the header totals from the lines as whole cents, then writes
        // them back as number text without trailing zeros.
        InvoiceStore s(*m_db);
        const QString n = QStringLiteral("00000001");
        QVERIFY(s.insert(header(n), cipher()).ok());
        QVERIFY(!s.lineSums(n).value().any); // sum over no rows
        // 1000.00 + 25.64 gives totalNet 1025.64, 170.00 + 4.36 gives totalTax 174.36, and their
        // sum, 1200.00, is stored as "1200".
        const qint64 first = s.addLine(line(n, QStringLiteral("1000.00"), QStringLiteral("170.00"))).value();
        const qint64 second = s.addLine(line(n, QStringLiteral("25.64"), QStringLiteral("4.36"))).value();
        auto h = s.byNumber(n).value();
        QCOMPARE(h->totalNet, QStringLiteral("1025.64"));
        QCOMPARE(h->totalTax, QStringLiteral("174.36"));
        QCOMPARE(h->total, QStringLiteral("1200"));
        const auto lines = s.lines(n).value();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].unitPrice, QStringLiteral("100")); // a number column reads back as its number text

        InvoiceLine changed = lines[1];
        // 30.333 counts as 3033 cents, so totalNet becomes 1000.00 + 30.33 = 1030.33 and the third
        // decimal is not carried into the total.
        changed.amount = QStringLiteral("30.333");
        QVERIFY(s.updateLine(changed, n).ok());
        QCOMPARE(s.byNumber(n).value()->totalNet, QStringLiteral("1030.33"));

        // Removing both lines brings the totals back to "0" rather than leaving the last values in
        // place.
        QVERIFY(s.deleteLine(first, n).ok());
        QVERIFY(s.deleteLine(second, n).ok());
        h = s.byNumber(n).value();
        QCOMPARE(h->totalNet, QStringLiteral("0"));
        QCOMPARE(h->total, QStringLiteral("0"));
    }

    // Two workstations add a line to one invoice at the same moment: the totals count both lines,
    // whichever commits last. (The embedded file lets one writer in at a time.)
    void linesAddedAtOnceBothCountInTheTotals() {
        // The embedded file lets one writer in at a time, so this interleaving can happen only
        // with a server.
        if (!testOnServer())
            QSKIP("writers side by side on a server");
        const QString n = QStringLiteral("00000005");
        QVERIFY(InvoiceStore(*m_db).insert(header(n), cipher()).ok());
        const ConnectionDescription where = m_db->description();
        QSemaphore opened;
        QSemaphore go;
        // Result<qint64> has no empty state, so the other thread's slot starts as the value 0.
        Result<qint64> theirs = qint64(0);
        std::thread other([&] {
            auto db = Database::open(where);
            opened.release();
            go.acquire(); // once the first workstation's line is written
            theirs = db ? InvoiceStore(**db).addLine(line(n, QStringLiteral("5.00"), QStringLiteral("0.85")))
                        : Result<qint64>(db.status());
        });
        {
            // This workstation's line is written, and the totals with it, but not committed yet.
            opened.acquire();
            // A raw second connection writes the line and the header totals by hand inside a
            // transaction it keeps open, standing for a workstation that is halfway through its
            // own addLine.
            QSqlDatabase mine = testSecondConnection(where, QStringLiteral("adding-first"));
            QSqlQuery q(mine);
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 开出商品明细(发票号, 金额, 税额) VALUES('%1', 10, 1.7)").arg(n)));
            QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 不含税总额 = 10, 总税额 = 1.7, 总金额 = 11.7, "
                                          "hemlun_row_version = hemlun_row_version + 1 WHERE 发票号 = '%1'")
                               .arg(n)));
            // The other thread's addLine starts while this transaction is still open; the 300 ms
            // wait keeps it uncommitted long enough for that addLine to run into it.
            go.release();
            QTest::qWait(300);
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("adding-first"));
        other.join();
        QVERIFY2(theirs.ok(), qPrintable(theirs.error()));
        // Both lines must count: 10 + 5 = 15 net, 1.7 + 0.85 = 2.55 tax and 11.7 + 5.85 = 17.55
        // total, so neither workstation's totals may overwrite the other's.
        const InvoiceHeader h = InvoiceStore(*m_db).byNumber(n).value().value();
        QCOMPARE(h.totalNet, QStringLiteral("15"));
        QCOMPARE(h.totalTax, QStringLiteral("2.55"));
        QCOMPARE(h.total, QStringLiteral("17.55"));
    }

    // A line that would make a total the capitals cannot say is refused, naming the invoice, and
    // nothing of it is stored.
    void aTotalBeyondTheCapitalsIsRefused() {
        InvoiceStore s(*m_db);
        const QString n = QStringLiteral("00000077");
        QVERIFY(s.insert(header(n), cipher()).ok());
        // 9999999999999.98 plus 0.01 tax makes a total of 9999999999999.99, the largest value with
        // 13 integer digits; another 0.01 would need a 14th digit.
        QVERIFY(s.addLine(line(n, QStringLiteral("9999999999999.98"), QStringLiteral("0.01"))).ok());
        const Result<qint64> refused = s.addLine(line(n, QStringLiteral("0.01"), QStringLiteral("0")));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), QStringLiteral("发票“00000077”的价税合计超出大写金额所能表示的范围（整数位不超过13位）。"));
        // The refused line is not stored and the total stays at its last accepted value.
        QCOMPARE(s.lines(n).value().size(), 1);
        QCOMPARE(s.byNumber(n).value()->total, QStringLiteral("9999999999999.99"));
    }

    // After remove and a fresh insert under the same number, the invoice has no lines and 密码区
    // holds one row, so remove took the old lines and the old cipher area with it.
    void removingAnInvoiceRemovesItsLines() {
        InvoiceStore s(*m_db);
        const QString n = QStringLiteral("00000001");
        QVERIFY(s.insert(header(n), cipher()).ok());
        QVERIFY(s.addLine(line(n, QStringLiteral("1"), QStringLiteral("0.17"))).ok());
        QVERIFY(s.remove(n).ok());
        QVERIFY(s.insert(header(n), cipher()).ok());
        QVERIFY(s.lines(n).value().isEmpty());
        QCOMPARE(rowCount(*m_db, QStringLiteral("密码区")), 1);
    }

    // Dates stored as YYYY-MM-DD text sort in date order, so a plain text range from 2026-02-01 to
    // 2026-11-30 holds only invoice 2.
    void datesCompareAsText() {
        InvoiceStore s(*m_db);
        QVERIFY(s.insert(header(QStringLiteral("1"), QStringLiteral("2026-01-31")), cipher()).ok());
        QVERIFY(s.insert(header(QStringLiteral("2"), QStringLiteral("2026-02-01")), cipher()).ok());
        QVERIFY(s.insert(header(QStringLiteral("3"), QStringLiteral("2026-12-01")), cipher()).ok());
        QSqlQuery q(m_db->connection());
        q.prepare(QStringLiteral("SELECT count(*) FROM 主信息 WHERE 开票日期 >= ? AND 开票日期 <= ?"));
        q.addBindValue(QStringLiteral("2026-02-01"));
        q.addBindValue(QStringLiteral("2026-11-30"));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Two sellers with the same name are both stored; byName returns the first entered, while
    // NewestFirst lists the second entered first.
    void partiesSellersAndUsage() {
        PartyStore sellers(*m_db, PartyStore::Kind::Seller);
        Party p{0,         QStringLiteral("甲公司"), QStringLiteral("91"),   QString(),
                QString(), QStringLiteral("张三"),   QStringLiteral("李四"), QStringLiteral("王五")};
        const qint64 first = sellers.insert(p).value();
        const qint64 second = sellers.insert(p).value();
        QCOMPARE(sellers.byName(p.name).value()->id, first); // same name: the first entered wins
        QCOMPARE(sellers.byId(second).value()->drawer, QStringLiteral("王五"));
        QCOMPARE(sellers.list(PartyStore::Order::NewestFirst).value().first().id, second);

        // An invoice points at its seller through the key written as text in sellerId, and
        // invoicesUsing counts only invoices that name that key.
        InvoiceHeader h = header(QStringLiteral("1"));
        h.sellerId = QString::number(second);
        QVERIFY(InvoiceStore(*m_db).insert(h, cipher()).ok());
        QCOMPARE(sellers.invoicesUsing(second).value(), 1);
        QCOMPARE(sellers.invoicesUsing(first).value(), 0);
    }

    // names() returns keys and names as parallel lists, oldest first by default; the removed party
    // with an empty name appears in neither order.
    void partyNamesInBothOrders() {
        PartyStore buyers(*m_db, PartyStore::Kind::Buyer);
        auto named = [](const QString& name) {
            Party p;
            p.name = name;
            return p;
        };
        const qint64 a = buyers.insert(named(QStringLiteral("甲"))).value();
        const qint64 b = buyers.insert(named(QString())).value();
        const qint64 c = buyers.insert(named(QStringLiteral("O'Neil"))).value();
        QVERIFY(buyers.remove(b).ok());
        PartyNames newest = buyers.names(PartyStore::Order::NewestFirst).value();
        QCOMPARE(newest.ids, (QVector<qint64>{c, a}));
        QCOMPARE(newest.names, (QStringList{QStringLiteral("O'Neil"), QStringLiteral("甲")}));
        QCOMPARE(buyers.names().value().ids, (QVector<qint64>{a, c}));
        // Sellers are kept apart from buyers, so the seller list stays empty after buyers were
        // added.
        QVERIFY(PartyStore(*m_db, PartyStore::Kind::Seller).names().value().names.isEmpty());
    }

    // A picker's search: a part of the name or of the 纳税人识别号, or the name's initials, sorted
    // by name; LIKE's own wildcards typed are plain characters.
    void partySearch_data() {
        // typed is the picker's search text; found lists the matching names in the order the
        // search must return them.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Empty search text returns every party with a name, sorted by name; the row added by raw
        // SQL has no name and is left out.
        QTest::newRow("every named party, by name")
            << QString()
            << QStringList{QStringLiteral("100%纸业"), QStringLiteral("北京鑫达商贸"), QStringLiteral("广州天河贸易"),
                           QStringLiteral("广州天河贸易"), QStringLiteral("深圳ABC文具"), QStringLiteral("深圳南山科技")};
        QTest::newRow("name part") << QStringLiteral("天河")
                                   << QStringList{QStringLiteral("广州天河贸易"), QStringLiteral("广州天河贸易")};
        // "0300" is also the whole tax number of the unnamed row, yet only 深圳南山科技 is returned, so
        // a party without a name is never found by search.
        QTest::newRow("tax number part") << QStringLiteral("0300") << QStringList{QStringLiteral("深圳南山科技")};
        QTest::newRow("initials") << QStringLiteral("gzth")
                                  << QStringList{QStringLiteral("广州天河贸易"), QStringLiteral("广州天河贸易")};
        QTest::newRow("initials of a rarer character") << QStringLiteral("BJXD")
                                                       << QStringList{QStringLiteral("北京鑫达商贸")};
        // 深圳ABC文具 matches through the letters in its name and 深圳南山科技 through the ABC in its
        // 纳税人识别号, both regardless of letter case.
        QTest::newRow("initials, a name's capitals typed small")
            << QStringLiteral("abc") << QStringList{QStringLiteral("深圳ABC文具"), QStringLiteral("深圳南山科技")};
        QTest::newRow("initials found nowhere") << QStringLiteral("qqq") << QStringList{};
        QTest::newRow("initials longer than the name") << QStringLiteral("GZTHMYX") << QStringList{};
        QTest::newRow("letters of a tax number") << QStringLiteral("ma5") << QStringList{QStringLiteral("广州天河贸易")};
        // Taken as a wildcard, "0%" would also match every tax number holding a 0; only 100%纸业
        // contains the two characters side by side.
        QTest::newRow("percent is a character") << QStringLiteral("0%") << QStringList{QStringLiteral("100%纸业")};
        // A bare underscore would match any single character, and so every party, if it were not
        // taken literally.
        QTest::newRow("underscore is a character") << QStringLiteral("_") << QStringList{};
        QTest::newRow("nothing") << QStringLiteral("上海") << QStringList{};
    }
    void partySearch() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        PartyStore buyers(*m_db, PartyStore::Kind::Buyer);
        for (auto [name, taxId] : {std::pair{"深圳南山科技", "91440300ABC"}, std::pair{"广州天河贸易", "91440101MA5X"},
                                   std::pair{"北京鑫达商贸", "110105"}, std::pair{"100%纸业", ""},
                                   std::pair{"广州天河贸易", "2"}, std::pair{"深圳ABC文具", "3"}}) {
            Party p;
            p.name = QString::fromUtf8(name);
            p.taxId = QString::fromUtf8(taxId);
            QVERIFY(buyers.insert(p).ok());
        }
        // A buyer with only a tax number and no name, written around the store, for the cases that
        // show unnamed rows stay out of search results.
        QSqlQuery(m_db->connection()).exec(QStringLiteral("INSERT INTO 购货单位(G_识别号) VALUES('0300')"));
        QStringList names;
        // Search passes no cursor and a limit of 10, which exceeds the six named parties, so every
        // case sees its complete result.
        const QVector<PickEntry> rows = buyers.search(typed, std::nullopt, 10).value();
        for (const PickEntry& e : rows)
            names << e.name;
        QCOMPARE(names, found);
    }

    // Pages follow one another by name and key, neither skipping nor repeating a party of one name.
    void partySearchPages() {
        // Three sellers share the name 甲, so pages of two must split them and continue from the
        // key of the last row read.
        PartyStore sellers(*m_db, PartyStore::Kind::Seller);
        QVector<qint64> ids;
        for (const char* name : {"乙", "甲", "甲", "甲", "丙"}) {
            Party p;
            p.name = QString::fromUtf8(name);
            ids << sellers.insert(p).value();
        }
        QVector<qint64> read;
        std::optional<PickEntry> after;
        // Each page starts after the last entry of the page before: (丙, 乙), then the first two 甲,
        // then the third 甲, ordered by key when names are equal.
        for (int page = 0; page < 3; ++page) {
            const QVector<PickEntry> rows = sellers.search(QString(), after, 2).value();
            for (const PickEntry& e : rows)
                read << e.id;
            if (!rows.isEmpty())
                after = rows.constLast();
        }
        // 丙 < 乙 < 甲 in code order.
        QCOMPARE(read, (QVector<qint64>{ids[4], ids[0], ids[1], ids[2], ids[3]}));
    }

    // A removed goods row is no longer found by its key; user names are matched without regard to
    // letter case, but only as a whole name.
    void goodsAndUsers() {
        GoodsStore goods(*m_db);
        const qint64 id =
            goods
                .insert({0, QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("把"),
                         QStringLiteral("117"), QStringLiteral("100"), QStringLiteral("0.17")})
                .value();
        QCOMPARE(goods.byId(id).value()->taxRate, QStringLiteral("0.17"));
        QVERIFY(goods.remove(id).ok());
        QVERIFY(!goods.byId(id).value().has_value());

        UserStore users(*m_db);
        QVERIFY(users.insert({0, QStringLiteral("Admin"), QStringLiteral("hash")}).ok());
        QCOMPARE(users.byName(QStringLiteral("admin")).value()->name, QStringLiteral("Admin"));
        QVERIFY(!users.byName(QStringLiteral("admin2")).value().has_value());
    }

    // A page destroyed in the middle of a table ends no list early: the read fails with SQLite's
    // message and hands back no rows at all.
    void damagedPageFailsTheWholeRead_data() {
        // Each row names a table with an insert of one text column, so that the same damage can be
        // done to each table a list reads.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("lines") << QStringLiteral("开出商品明细")
                               << QStringLiteral(
                                      "INSERT INTO 开出商品明细(发票号,商品名称) VALUES('00000001',?)");
        QTest::newRow("buyers") << QStringLiteral("购货单位")
                                << QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES(?)");
        QTest::newRow("goods") << QStringLiteral("商品信息")
                               << QStringLiteral("INSERT INTO 商品信息(商品名称) VALUES(?)");
        QTest::newRow("users") << QStringLiteral("用户表")
                               << QStringLiteral("INSERT INTO 用户表(用户名) VALUES(?)");
    }
    void damagedPageFailsTheWholeRead() {
        if (testOnServer())
            QSKIP("pages of the embedded engine's file");
        QFETCH(QString, table);
        QFETCH(QString, insert);
        // The path is kept before m_db is dropped, because the file is damaged while no connection
        // holds it.
        const QString path = m_db->path();
        {
            // All 300 rows go in one transaction, so they are written in a single commit.
            QSqlDatabase db = m_db->connection();
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.prepare(insert));
            // 300 rows of about 100 bytes fill a few dozen pages; row 150 marks the page to destroy.
            for (int i = 1; i <= 300; ++i) {
                q.addBindValue(
                    QString(QStringLiteral("行%1 ").arg(i, 3, 10, QLatin1Char('0')) +
                            (i == 150 ? QStringLiteral("MARKER") : QString(80, QLatin1Char('x')))));
                QVERIFY(q.exec());
            }
            QVERIFY(db.commit());
        }
        // The connection is closed before the page is overwritten, so no cached page or open
        // handle hides the damage from the reopened connection.
        m_db.reset();
        QVERIFY(damagedpage::overwritePageHolding(path, QStringLiteral("MARKER")));
        // Opening still succeeds, since the damaged page lies inside table data; the failure must
        // surface only when a list reads through that page.
        auto reopened = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY2(reopened.ok(), qPrintable(reopened.error()));
        const Database& db = *reopened.value();

        Status read;
        if (table == u"开出商品明细") {
            read = InvoiceStore(db).lines(QStringLiteral("00000001")).status();
            // The sums come whole from the index of lines by rate, which holds the amounts; the
            // destroyed page of the rows is not read for them.
            QCOMPARE(InvoiceStore(db).lineSums(QStringLiteral("00000001")).value().any, true);
        } else if (table == u"购货单位") {
            read = PartyStore(db, PartyStore::Kind::Buyer).list().status();
            // names() reads the same buyer table and must fail as well, rather than return the
            // rows before the damaged page.
            QVERIFY(!PartyStore(db, PartyStore::Kind::Buyer).names().ok());
        } else if (table == u"商品信息") {
            read = GoodsStore(db).list().status();
        } else {
            read = UserStore(db).list().status();
        }
        QVERIFY(!read.ok());
        // The error text is SQLite's own message, passed through unchanged.
        QCOMPARE(read.error(), QStringLiteral("database disk image is malformed"));
    }

    // What the engine keeps for a connection (its prepared statements) goes with that connection:
    // a connection opened under a name an earlier one had, closed without the program's own close,
    // runs its statements on its own file.
    void aConnectionNameUsedAgainReadsItsOwnFile() {
        // The same connection name serves two files in turn; the inner braces end every copy of
        // the connection before removeDatabase, as Qt requires.
        QTemporaryDir dir;
        QStringList read;
        for (const QString& file : {QStringLiteral("first"), QStringLiteral("second")}) {
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reused"));
                raw.setDatabaseName(dir.filePath(file));
                QVERIFY(raw.open());
                QSqlQuery make(raw);
                QVERIFY(make.exec(QStringLiteral("CREATE TABLE t(v TEXT)")));
                QVERIFY(make.exec(QStringLiteral("INSERT INTO t VALUES('%1')").arg(file)));
                // singleValue must run its statement on the connection it is given; reading
                // "first" in the second round would mean something kept from the earlier
                // connection of the same name was used.
                const Result<QVariant> value = sql::singleValue(raw, QStringLiteral("SELECT v FROM t"));
                QVERIFY2(value.ok(), qPrintable(value.error()));
                read << value->toString();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("reused"));
        }
        QCOMPARE(read, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    void partyPagesInTheAskedOrderWithABoundFilter() {
        // ids[2] and ids[4] differ only after "50", so a literal filter on "50%" can tell them
        // apart; two 乙 rows test ties.
        PartyStore sellers(*m_db, PartyStore::Kind::Seller);
        QVector<qint64> ids;
        for (const QString& name :
             {QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("O'Brien 50%_x"),
              QStringLiteral("乙"), QStringLiteral("O'Brien 50x")}) {
            Party p;
            p.name = name;
            p.drawer = name;
            ids << sellers.insert(p).value();
        }
        // Turns a page of rows into their keys, so the expected order can be written as a list of
        // ids.
        const auto idsOf = [](const Result<QVector<SeekRow<Party>>>& page) {
            QVector<qint64> out;
            for (const SeekRow<Party>& row : page.value())
                out << row.record.id;
            return out;
        };
        // With no order given, pages follow the order of entry: from the start, ids[0] and ids[1];
        // from the end, ids[4] alone.
        QCOMPARE(sellers.count({}).value(), 5);
        QCOMPARE(idsOf(sellers.page({}, std::nullopt, ListSeek::start(), 2)),
                 (QVector<qint64>{ids[0], ids[1]}));
        QCOMPARE(idsOf(sellers.page({}, std::nullopt, ListSeek::end(), 1)), (QVector<qint64>{ids[4]}));
        // Equal names keep the order of entry in the same direction, so pages never overlap.
        const ListOrder<PartyStore::Column> byDrawerDown{PartyStore::Column::Drawer, Qt::DescendingOrder};
        // Descending by drawer in code order: 甲, then the two 乙 with the later key first, then
        // "O'Brien 50x" before "O'Brien 50%_x", since x sorts after %.
        QCOMPARE(idsOf(sellers.page({}, byDrawerDown, ListSeek::start(), 10)),
                 (QVector<qint64>{ids[1], ids[3], ids[0], ids[4], ids[2]}));
        // The seek after (甲, ids[1]) continues with the two 乙 rows, ids[3] then ids[0], without
        // returning ids[1] again.
        QCOMPARE(idsOf(sellers.page({}, byDrawerDown, ListSeek::after(QStringLiteral("甲"), ids[1]), 2)),
                 (QVector<qint64>{ids[3], ids[0]}));

        // The filter text is a bound value, its wildcards taken literally.
        QCOMPARE(sellers.count({QStringLiteral("50%")}).value(), 1);
        // "%_" as two literal characters occurs only in ids[2]; as wildcards it would match every
        // name of two or more characters.
        QCOMPARE(idsOf(sellers.page({QStringLiteral("%_")}, std::nullopt, ListSeek::start(), 10)),
                 (QVector<qint64>{ids[2]}));
        QCOMPARE(sellers.count({QStringLiteral("O'Brien")}).value(), 2);

        // A buyer has no drawer to sort by.
        QVERIFY(
            !PartyStore(*m_db, PartyStore::Kind::Buyer).page({}, byDrawerDown, ListSeek::start(), 10).ok());
    }

    // Prices are stored as text, yet the page must sort them as numbers: 9.5, 117, 1000 instead of
    // the text order 1000, 117, 9.5.
    void goodsPagesSortNumberColumnsAsNumbers() {
        GoodsStore goods(*m_db);
        for (const char* price : {"1000", "117", "9.5"})
            QVERIFY(goods.insert({0, QStringLiteral("椅"), {}, {}, QString::fromLatin1(price), {}, {}}).ok());
        const QVector<SeekRow<Goods>> page =
            goods.page({}, {{GoodsStore::Column::PriceWithTax, Qt::AscendingOrder}}, ListSeek::start(), 10)
                .value();
        QStringList prices;
        for (const SeekRow<Goods>& row : page)
            prices << row.record.priceWithTax;
        QCOMPARE(prices, (QStringList{QStringLiteral("9.5"), QStringLiteral("117"), QStringLiteral("1000")}));
        // The filter matches the name 椅 in all three rows and finds no 桌.
        QCOMPARE(goods.count({QStringLiteral("椅")}).value(), 3);
        QCOMPARE(goods.count({QStringLiteral("桌")}).value(), 0);
    }

    // Removing the selected folder selects the folder named as the second argument, here 默认模板; the
    // option string is then replaced and read back as written.
    void templateFolders() {
        PrintSettingsStore s(*m_db);
        QVERIFY(s.addFolder(QStringLiteral("我的模板")).ok());
        QVERIFY(s.selectFolder(QStringLiteral("我的模板")).ok());
        QCOMPARE(s.selectedFolder().value(), QStringLiteral("我的模板"));
        QVERIFY(s.removeFolder(QStringLiteral("我的模板"), QStringLiteral("默认模板")).ok());
        QCOMPARE(s.selectedFolder().value(), QStringLiteral("默认模板"));
        QVERIFY(s.setOptionString(QStringLiteral("1,0")).ok());
        QCOMPARE(s.optionString().value(), QStringLiteral("1,0"));
    }
};

// Runs the tests without a GUI application, enough for QSqlDatabase, threads and QTest::qWait.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
