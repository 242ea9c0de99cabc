// The log of who did what: every action leaves exactly its row, on the file and on the server alike;
// on the server no account can change or delete a row, nor a void mark unless an administrator.

#include "store/accountroles.h"
#include "store/checkqueries.h"
#include "store/importstore.h"
#include "store/logstore.h"
#include "store/schema.h"
#include "store/sqlquery.h"
#include "store/transaction.h"
#include "store/userstore.h"
#include "store/redletterstore.h"
#include "store/voidstore.h"
#include "../support/testfixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>

namespace {

// The invoice each test adds first, and whose history the main test reads.
const QString kNumber = QStringLiteral("00000001");
// Set as the acting account before any action, then expected on every history row.
const QString kAccount = QStringLiteral("张三");

using Act = std::function<void(TestFixture&)>;

// 操作, 对象, 内容 of each row after `since`, oldest first.
QVector<QStringList> rowsAfter(const Database& db, qint64 since) {
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT 操作, 对象, 内容 FROM 操作日志 WHERE ID > ? ORDER BY ID"));
    q.addBindValue(since);
    // A function that returns a value cannot use QVERIFY, which returns nothing, so a failed query
    // ends the run here instead.
    if (!q.exec())
        qFatal("log: %s", qPrintable(q.lastError().text()));
    QVector<QStringList> rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return rows;
}

// Highest log ID, or 0 when the log is empty; the rows after it are the ones the next action
// writes.
qint64 lastRow(const Database& db) {
    return sql::singleValue(db.connection(), QStringLiteral("SELECT coalesce(max(ID), 0) FROM 操作日志"))
        .value()
        .toLongLong();
}

// The reason 打印错误 is what a 作废 row carries as its content.
VoidMark mark(const QString& number) {
    return {number, QStringLiteral("打印错误"), kAccount, QStringLiteral("pc"), QDateTime::currentDateTime()};
}

// Runs one import of a file named 三月.xlsx. Each number becomes a header row with only its number
// and date filled and the rest empty text, then the batch is sent and committed. The file name
// becomes the 导入 row's object.
void importInvoices(TestFixture& f, const QStringList& numbers) {
    ImportStore import(f.db());
    QVERIFY(import.begin(QStringLiteral("三月.xlsx")).ok());
    const QStringList columns = tables::invoiceHeaders().names(false);
    for (const QString& number : numbers) {
        std::vector<std::string> texts(size_t(columns.size()));
        texts[size_t(columns.indexOf(QStringLiteral("发票号")))] = number.toStdString();
        texts[size_t(columns.indexOf(QStringLiteral("开票日期")))] = "2026-03-01";
        ImportStore::Values values(texts.cbegin(), texts.cend());
        QVERIFY(import.append(tables::invoiceHeaders(), values).ok());
    }
    QVERIFY(import.send().ok());
    QVERIFY(import.commit().ok());
}

} // namespace

// Registers the std::function type so addColumn<Act> and QFETCH can carry it through the data
// table.
Q_DECLARE_METATYPE(Act)

class OperationLogTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a setup that runs before the log position is taken, the action whose rows are
    // counted, and the exact 操作, 对象, 内容 rows it must leave, oldest first.
    void everyActionLeavesExactlyItsRow_data() {
        QTest::addColumn<Act>("before");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QVector<QStringList>>("rows");
        const Act nothing = [](TestFixture&) {};
        // Empty content, for actions whose row says nothing beyond its kind and object.
        const QString none;

        QTest::newRow("新增") << nothing << Act([](TestFixture& f) { f.addInvoice(QStringLiteral("00000002")); })
                            << QVector<QStringList>{{QStringLiteral("新增"), QStringLiteral("00000002"), none}};
        // Content lists each changed field as name：old→new, joined by ；, so the fixture's invoice
        // must be dated 2026-03-15 with first remark 备注1.
        QTest::newRow("修改") << nothing << Act([](TestFixture& f) {
            InvoiceHeader h = *f.stored(kNumber);
            h.date = QStringLiteral("2026-03-16");
            h.remarks[0] = QStringLiteral("改过");
            QVERIFY(InvoiceStore(f.db()).update(h, TestFixture::cipher()).ok());
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber,
                                    QStringLiteral("开票日期：2026-03-15→2026-03-16；X_备注1：备注1→改过")}};
        // Nothing moved, nothing to tell: no 修改 row says nothing.
        QTest::newRow("saved unchanged") << nothing << Act([](TestFixture& f) {
            QVERIFY(InvoiceStore(f.db()).update(*f.stored(kNumber), TestFixture::cipher()).ok());
        }) << QVector<QStringList>();
        // A goods line's change is one 修改 row of its invoice: what happened to the line, then the
        // totals when they moved (on the server a line is added by one call that also writes them).
        const QString steel = QStringLiteral("商品名称：钢材，规格型号：A-1，单位：个，数量：2，单价：100，");
        // The totals move from 0 by the line's own amounts: 200.5 net, 34.09 tax, and 200.5 +
        // 34.09 = 234.59 in all. The specification, unit, quantity 2 and unit price 100 in the
        // line text are not passed here, so they come from the fixture's addLine.
        QTest::newRow("a line added") << nothing << Act([](TestFixture& f) {
            f.addLine(kNumber, QStringLiteral("钢材"), QStringLiteral("200.5"), QStringLiteral("34.09"));
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber,
                                    QStringLiteral("新增商品明细：") + steel +
                                        QStringLiteral("金额：200.5，税率：0.17，税额：34.09；"
                                                       "不含税总额：0→200.5；总税额：0→34.09；总金额：0→234.59")}};
        // Setup with one line of 100 net and 13 tax, so the invoice's totals start at 100, 13 and
        // 113.
        const Act withLine = [](TestFixture& f) {
            f.addLine(kNumber, QStringLiteral("钢材"), QStringLiteral("100"), QStringLiteral("13"));
        };
        // Reads the first line, applies the change and saves it against the invoice's current
        // rowVersion. Reading that version anew on each call lets a second change follow a first.
        const auto changeLine = [](TestFixture& f, const std::function<void(InvoiceLine&)>& change) {
            InvoiceLine line = InvoiceStore(f.db()).lines(kNumber).value().first();
            change(line);
            QVERIFY(InvoiceStore(f.db()).updateLine(line, kNumber, f.stored(kNumber)->rowVersion).ok());
        };
        // A name change leaves the totals alone, so the row tells only the line part.
        QTest::newRow("a line renamed") << withLine << Act([=](TestFixture& f) {
            changeLine(f, [](InvoiceLine& l) { l.goodsName = QStringLiteral("型钢"); });
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber, QStringLiteral("修改商品明细：商品名称：钢材→型钢")}};
        // The unchanged name still identifies the line, and changed fields show old→new. The
        // totals go 100→150, 13→19.5 and 113→169.5, since 150 + 19.5 = 169.5.
        QTest::newRow("a line's amount changed") << withLine << Act([=](TestFixture& f) {
            changeLine(f, [](InvoiceLine& l) {
                l.amount = QStringLiteral("150");
                l.tax = QStringLiteral("19.5");
            });
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber,
                                    QStringLiteral("修改商品明细：商品名称：钢材，金额：100→150，税额：13→19.5；"
                                                   "不含税总额：100→150；总税额：13→19.5；总金额：113→169.5")}};
        QTest::newRow("a line saved unchanged") << withLine << Act([=](TestFixture& f) {
            changeLine(f, [](InvoiceLine&) {});
        }) << QVector<QStringList>();
        // Each action its own row, however close together.
        QTest::newRow("a line changed twice") << withLine << Act([=](TestFixture& f) {
            changeLine(f, [](InvoiceLine& l) { l.goodsName = QStringLiteral("型钢"); });
            changeLine(f, [](InvoiceLine& l) { l.quantity = QStringLiteral("3"); });
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber, QStringLiteral("修改商品明细：商品名称：钢材→型钢")},
                                   {QStringLiteral("修改"), kNumber, QStringLiteral("修改商品明细：商品名称：型钢，数量：2→3")}};
        // A removed line is described in full, as an added one is, and the totals fall to 0.
        QTest::newRow("a line deleted") << withLine << Act([](TestFixture& f) {
            const InvoiceLine line = InvoiceStore(f.db()).lines(kNumber).value().first();
            QVERIFY(InvoiceStore(f.db()).deleteLine(line.id, kNumber, f.stored(kNumber)->rowVersion).ok());
        }) << QVector<QStringList>{{QStringLiteral("修改"), kNumber,
                                    QStringLiteral("删除商品明细：") + steel +
                                        QStringLiteral("金额：100，税率：0.17，税额：13；"
                                                       "不含税总额：100→0；总税额：13→0；总金额：113→0")}};
        // Removing an invoice that has a line leaves one 删除 row and none for the line.
        QTest::newRow("删除")
            << Act([](TestFixture& f) {
                   f.addLine(kNumber, QStringLiteral("钢材"), QStringLiteral("100"), QStringLiteral("13"));
               })
            << Act([](TestFixture& f) { QVERIFY(InvoiceStore(f.db()).remove(kNumber).ok()); })
            << QVector<QStringList>{{QStringLiteral("删除"), kNumber, none}};
        QTest::newRow("作废") << nothing
                            << Act([](TestFixture& f) { QVERIFY(VoidStore(f.db()).markVoided(mark(kNumber)).ok()); })
                            << QVector<QStringList>{{QStringLiteral("作废"), kNumber, QStringLiteral("打印错误")}};
        // The void mark is set in setup, so only the cancel is counted.
        QTest::newRow("取消作废")
            << Act([](TestFixture& f) { QVERIFY(VoidStore(f.db()).markVoided(mark(kNumber)).ok()); })
            << Act([](TestFixture& f) {
                   QVERIFY(VoidStore(f.db()).cancel(kNumber, QDateTime::currentDateTime()).ok());
               })
            << QVector<QStringList>{{QStringLiteral("取消作废"), kNumber, none}};
        // Void and reissue under a new number: the void row comes first, then the new invoice's
        // 新增.
        QTest::newRow("改号重打") << nothing << Act([](TestFixture& f) {
            InvoiceRows copy = *InvoiceStore(f.db()).rows(kNumber).value();
            copy.header.number = QStringLiteral("00000002");
            QVERIFY(VoidStore(f.db()).voidAndReissue(mark(kNumber), copy).ok());
        }) << QVector<QStringList>{{QStringLiteral("作废"), kNumber, QStringLiteral("打印错误")},
                                   {QStringLiteral("新增"), QStringLiteral("00000002"), none}};
        // The lines written with a new invoice are its 新增.
        QTest::newRow("改号重打 with lines") << withLine << Act([](TestFixture& f) {
            InvoiceRows copy = *InvoiceStore(f.db()).rows(kNumber).value();
            copy.header.number = QStringLiteral("00000002");
            for (InvoiceLine& line : copy.lines)
                line.invoiceNumber = copy.header.number;
            QVERIFY(VoidStore(f.db()).voidAndReissue(mark(kNumber), copy).ok());
        }) << QVector<QStringList>{{QStringLiteral("作废"), kNumber, QStringLiteral("打印错误")},
                                   {QStringLiteral("新增"), QStringLiteral("00000002"), none}};
        // The red-letter invoice is logged as 新增 under its own number. A 红字 row follows, naming
        // the original number and the sheet number A1 given to issue.
        QTest::newRow("红字") << nothing << Act([](TestFixture& f) {
            InvoiceRows red = *InvoiceStore(f.db()).rows(kNumber).value();
            red.header.number = QStringLiteral("00000002");
            QVERIFY(RedLetterStore(f.db())
                        .issue({QString(), QStringLiteral("4400"), kNumber, QStringLiteral("A1")}, red)
                        .ok());
        }) << QVector<QStringList>{{QStringLiteral("新增"), QStringLiteral("00000002"), none},
                                   {QStringLiteral("红字"), QStringLiteral("00000002"),
                                    QStringLiteral("原发票号00000001，红字信息表编号A1")}};
        // note writes the given action, object and content as they are.
        QTest::newRow("打印") << nothing << Act([](TestFixture& f) {
            QVERIFY(LogStore(f.db()).note(QStringLiteral("打印"), kNumber, QStringLiteral("打印机：HP-1")).ok());
        }) << QVector<QStringList>{{QStringLiteral("打印"), kNumber, QStringLiteral("打印机：HP-1")}};
        // An account row's object is the account's name.
        QTest::newRow("a new account") << nothing << Act([](TestFixture& f) {
            QVERIFY(UserStore(f.db()).insert(User{0, QStringLiteral("李四"), QStringLiteral("h1")}).ok());
        }) << QVector<QStringList>{{QStringLiteral("账户"), QStringLiteral("李四"), QStringLiteral("新增账户")}};
        const Act withAccount = [](TestFixture& f) {
            QVERIFY(UserStore(f.db()).insert(User{0, QStringLiteral("李四"), QStringLiteral("h1")}).ok());
        };
        // The object is the new name, and the password change is stated without its hash values.
        QTest::newRow("an account renamed and re-passworded") << withAccount << Act([](TestFixture& f) {
            User u = *UserStore(f.db()).byName(QStringLiteral("李四")).value();
            u.name = QStringLiteral("李四四");
            u.passwordHash = QStringLiteral("h2");
            QVERIFY(UserStore(f.db()).update(u).ok());
        }) << QVector<QStringList>{{QStringLiteral("账户"), QStringLiteral("李四四"),
                                    QStringLiteral("用户名：李四→李四四；修改密码")}};
        QTest::newRow("an account removed") << withAccount << Act([](TestFixture& f) {
            QVERIFY(UserStore(f.db()).remove(UserStore(f.db()).byName(QStringLiteral("李四")).value()->id).ok());
        }) << QVector<QStringList>{{QStringLiteral("账户"), QStringLiteral("李四"), QStringLiteral("删除账户")}};
        // Each repair is one row, whatever it changes.
        const Act untidy = [](TestFixture& f) {
            QSqlQuery q(f.db().connection());
            QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 开票日期 = '2026/3/5'")));
            f.addInvoice(QStringLiteral("00000002"));
            f.addLine(QStringLiteral("00000002"), QStringLiteral("钢材"), QStringLiteral("100"), QStringLiteral("13"));
            QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 开票日期 = '2026年3月6日', 不含税总额 = 7 "
                                          "WHERE 发票号 = '00000002'")));
            // The server keeps a line to its invoice itself.
            if (!testOnServer())
                QVERIFY(q.exec(QStringLiteral("INSERT INTO 开出商品明细(发票号, 商品名称) VALUES('00000099', '孤行')")));
        };
        QTest::newRow("totals recomputed") << untidy << Act([](TestFixture& f) {
            // The callback passed to each repair returns success every time.
            QVERIFY(CheckQueries(f.db()).recomputeTotals([](const auto&) { return Status::success(); }).ok());
        }) << QVector<QStringList>{{QStringLiteral("修复"), QStringLiteral("重算合计"), none}};
        QTest::newRow("dates normalised") << untidy << Act([](TestFixture& f) {
            // The two untidy dates, those of 00000001 and 00000002, are the ones normalised.
            QCOMPARE(CheckQueries(f.db()).normaliseDates([](const auto&) { return Status::success(); }).value().size(), 2);
        }) << QVector<QStringList>{{QStringLiteral("修复"), QStringLiteral("规范日期"), none}};
        QTest::newRow("orphans deleted") << untidy << Act([](TestFixture& f) {
            QVERIFY(CheckQueries(f.db()).deleteOrphans([](const auto&) { return Status::success(); }).ok());
        }) << (testOnServer() ? QVector<QStringList>()
                              : QVector<QStringList>{{QStringLiteral("修复"), QStringLiteral("删除无对应发票的明细"),
                                                      QStringLiteral("商品行1行，密码区0行")}});
        QTest::newRow("导入") << nothing << Act([](TestFixture& f) {
            // Three invoices imported make one 导入 row, named by the file, not one row per invoice.
            importInvoices(f, {QStringLiteral("00000007"), QStringLiteral("00000008"), QStringLiteral("00000009")});
        }) << QVector<QStringList>{{QStringLiteral("导入"), QStringLiteral("三月.xlsx"), none}};
    }

    void everyActionLeavesExactlyItsRow() {
        QFETCH(Act, before);
        QFETCH(Act, act);
        QFETCH(QVector<QStringList>, rows);
        TestFixture f(TestFixture::Engine::AsRun);
        // The account is set before the first write, so every row, setup rows included, names it.
        QVERIFY(f.db().setAccount(kAccount).ok());
        f.addInvoice(kNumber);
        before(f);
        // Taken after setup, so only the action's rows are compared.
        const qint64 since = lastRow(f.db());
        act(f);
        QCOMPARE(rowsAfter(f.db(), since), rows);

        // Each row names who acted, where and when, by the database's clock.
        const QVector<LogEntry> history = LogStore(f.db()).history(kNumber).value();
        QVERIFY(!history.isEmpty());
        QCOMPARE(history.first().action, QStringLiteral("新增"));
        for (const LogEntry& e : history) {
            QCOMPARE(e.account, kAccount);
            QCOMPARE(e.workstation, QSysInfo::machineHostName());
            // Time as YYYY-MM-DD hh:mm:ss text.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(e.time).hasMatch(),
                     qPrintable(e.time));
        }
    }

    // A failed change leaves no row: the row goes with the change's transaction.
    void aRefusedChangeLeavesNoRow() {
        TestFixture f(TestFixture::Engine::AsRun);
        f.addInvoice(kNumber);
        const qint64 since = lastRow(f.db());
        // Adding kNumber a second time fails, and so does voiding an invoice that does not exist.
        QVERIFY(!InvoiceStore(f.db()).insert(TestFixture::header(kNumber), TestFixture::cipher()).ok());
        QVERIFY(!VoidStore(f.db()).markVoided(mark(QStringLiteral("99999999"))).ok());
        QCOMPARE(rowsAfter(f.db(), since), QVector<QStringList>());
    }

    // An embedded connection makes its log at its first write; made in a transaction that is then
    // rolled back, it is made again, and the next change is logged all the same.
    void theFirstWriteRolledBackLeavesTheNextLogged() {
        TestFixture f(TestFixture::Engine::AsRun);
        f.reopen([] {});
        {
            Transaction tx(f.db().connection(), Transaction::Mode::Write);
            QVERIFY(tx.started());
            sql::Query q(f.db().connection());
            QVERIFY(sql::exec(q, QStringLiteral("UPDATE 主信息 SET 开票日期 = 开票日期 WHERE 发票号 = ?"), {kNumber}).ok());
        }
        f.addInvoice(kNumber);
        QVERIFY(InvoiceStore(f.db()).remove(kNumber).ok());
        // Read from 0, the whole log holds just these two rows.
        QCOMPARE(rowsAfter(f.db(), 0), (QVector<QStringList>{{QStringLiteral("新增"), kNumber, QString()},
                                                            {QStringLiteral("删除"), kNumber, QString()}}));
    }

    void lastPrintIsTheNewest() {
        TestFixture f(TestFixture::Engine::AsRun);
        f.addInvoice(kNumber);
        LogStore log(f.db());
        // With no print yet, the result is empty, not an error.
        QVERIFY(!log.lastPrint(kNumber).value());
        QVERIFY(log.note(QStringLiteral("打印"), kNumber, QStringLiteral("打印机：甲")).ok());
        QVERIFY(log.note(QStringLiteral("打印"), kNumber, QStringLiteral("打印机：乙")).ok());
        // A print of another invoice does not count as kNumber's last.
        QVERIFY(log.note(QStringLiteral("打印"), QStringLiteral("00000002"), QStringLiteral("打印机：丙")).ok());
        QCOMPARE(log.lastPrint(kNumber).value()->content, QStringLiteral("打印机：乙"));
    }

    // A database of the release before the log gets it once, and logs from then on.
    void anOlderDatabaseIsBroughtForward() {
        TestFixture f(TestFixture::Engine::AsRun);
        f.addInvoice(kNumber);
        f.reopen([&] {});
        {
            QSqlQuery q(f.db().connection());
            // Takes the database back to schema 13 without the log: the table on the file, and on
            // the server also its two logging functions, dropped with CASCADE.
            const QStringList older =
                testOnServer()
                    ? QStringList{QStringLiteral("DROP TABLE 操作日志 CASCADE"),
                                  QStringLiteral("DROP FUNCTION hemlun_log_invoice() CASCADE"),
                                  QStringLiteral("DROP FUNCTION hemlun_log_void() CASCADE"),
                                  QStringLiteral("UPDATE hemlun_schema SET version = 13")}
                    : QStringList{QStringLiteral("DROP TABLE 操作日志"), QStringLiteral("PRAGMA user_version = 13")};
            for (const QString& statement : older)
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        f.reopen([] {});
        // Reopening upgrades to the current schema and creates an empty log, which then records
        // the removal.
        QCOMPARE(f.db().schemaVersion().value(), schema::kVersion);
        QCOMPARE(LogStore(f.db()).count({}).value(), qint64(0));
        QVERIFY(InvoiceStore(f.db()).remove(kNumber).ok());
        QCOMPARE(rowsAfter(f.db(), 0), (QVector<QStringList>{{QStringLiteral("删除"), kNumber, QString()}}));
    }

    // An account may add rows only through what it does; it can neither change nor delete one, nor
    // write another's name, nor delete a void mark unless it is an administrator.
    void aClerkCannotRewriteTheLog() {
        if (!testOnServer())
            QSKIP("the server's rights");
        TestFixture f(TestFixture::Engine::AsRun);
        f.addInvoice(kNumber);
        f.addInvoice(QStringLiteral("00000002"));
        QVERIFY(AccountRoles(f.db()).setUp().ok());
        // The process ID keeps role names apart between runs that share one server cluster.
        const QString unique = QString::number(QCoreApplication::applicationPid());
        const QString clerk = QStringLiteral("clerk") + unique;
        const QString admin = QStringLiteral("admin") + unique;
        const qint64 since = lastRow(f.db());
        QVERIFY(AccountRoles(f.db()).add(clerk, QStringLiteral("Kasse 123"), false).ok());
        QVERIFY(AccountRoles(f.db()).add(admin, QStringLiteral("Chef 1234"), true).ok());
        // Adding the roles is itself logged, and an administrator's row says so in its content.
        QCOMPARE(rowsAfter(f.db(), since), (QVector<QStringList>{{QStringLiteral("账户"), clerk, QStringLiteral("新增账户")},
                                                                {QStringLiteral("账户"), admin, QStringLiteral("新增管理员账户")}}));
        // Opens a second connection with the fixture's description but other credentials, without
        // creating a database.
        const auto as = [&](const QString& user, const QString& password) {
            ConnectionDescription d = f.db().description();
            d.user = user;
            d.password = password;
            return Database::open(d, Database::Creation::Never).value();
        };
        std::shared_ptr<Database> asClerk = as(clerk, QStringLiteral("Kasse 123"));
        // The clerk sets another account name; the check below shows the rows carry the clerk's
        // role name instead.
        QVERIFY(asClerk->setAccount(QStringLiteral("冒名")).ok());
        QVERIFY(VoidStore(*asClerk).markVoided(mark(kNumber)).ok());
        QVERIFY(VoidStore(*asClerk).markVoided(mark(QStringLiteral("00000002"))).ok());
        QVERIFY(LogStore(*asClerk).note(QStringLiteral("打印"), kNumber).ok());
        // Each of these must fail for the clerk: changing or clearing the log or the void marks,
        // or switching off or dropping the logging triggers.
        for (const QString& forbidden :
             {QStringLiteral("UPDATE 操作日志 SET 账户 = 'x'"), QStringLiteral("DELETE FROM 操作日志"),
              QStringLiteral("TRUNCATE 操作日志"), QStringLiteral("DELETE FROM 作废发票"),
              QStringLiteral("UPDATE 作废发票 SET 发票号 = 'x'"),
              QStringLiteral("ALTER TABLE 主信息 DISABLE TRIGGER hemlun_log_invoice"),
              QStringLiteral("DROP TRIGGER hemlun_log_stamp ON 操作日志")}) {
            QSqlQuery q(asClerk->connection());
            QVERIFY2(!q.exec(forbidden), qPrintable(forbidden));
        }
        // Written by hand, a row still carries the server's stamp, not what was sent.
        {
            QSqlQuery q(asClerk->connection());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象) "
                                          "VALUES('2000-01-01 00:00:00', '李四', 'x', '打印', '00000003')")));
        }
        QSqlQuery q(f.db().connection());
        // Rows newer than 2001 by anyone but the fixture's user show only the clerk, so neither 冒名
        // nor the hand-written 李四 and year-2000 time was kept.
        QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT 账户 FROM 操作日志 WHERE 时间 > '2001' AND 账户 <> '")
                       + f.db().description().user + QStringLiteral("'")));
        QStringList accounts;
        while (q.next())
            accounts << q.value(0).toString();
        QCOMPARE(accounts, QStringList{clerk});

        // Cancel is refused for the clerk and allowed for the administrator.
        QVERIFY(!VoidStore(*asClerk).cancel(kNumber, QDateTime::currentDateTime()).ok());
        std::shared_ptr<Database> asAdmin = as(admin, QStringLiteral("Chef 1234"));
        QVERIFY(VoidStore(*asAdmin).cancel(kNumber, QDateTime::currentDateTime()).ok());
        // The extra connections are closed before their roles are removed.
        asClerk.reset();
        asAdmin.reset();
        // The roles belong to the whole test cluster: gone with this test.
        QVERIFY(AccountRoles(f.db()).remove(clerk).ok());
        QVERIFY(QSqlQuery(f.db().connection()).exec(QStringLiteral("DROP ROLE ") + admin));
    }
};

QTEST_GUILESS_MAIN(OperationLogTest)
#include "test_operationlog.moc"
