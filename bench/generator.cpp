/*
 * Builds and caches a benchmark database. generateBenchDatabase reuses an existing database when a
 * marker file records the same sizes. Otherwise it seeds a fresh data folder and fills it in one
 * transaction with buyers, sellers, goods, and invoices, each with a header, a cipher row and its
 * lines. openBenchDatabase then opens the result twice: through the program's Database, and as a
 * read-only raw SQLite handle that BenchDatabase's destructor closes. Every insert goes through a
 * prepared statement bound by position in run, and fail reports each failure on stderr.
 */
#include "generator.h"

#include "barereadings.h"

#include "app/datafolder.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

// Zero-pads to at least eight digits: n = 42 gives "00000042", while a number with more digits
// keeps them all.
QString benchInvoiceNumber(int n) {
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

namespace {

// Always returns false, so a caller can write `return ok || fail(...)` and pass the failure on.
bool fail(const QString& what) {
    std::fprintf(stderr, "generator: %s\n", qPrintable(what));
    return false;
}

// Binds by position, so the order of `values` must follow the placeholders of the prepared
// statement.
bool run(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    return q.exec() || fail(q.lastError().text());
}

bool fill(QSqlDatabase db, const BenchSizes& s) {
    // A fixed seed makes every generation pick the same seller and buyer for each invoice.
    QRandomGenerator rng(20261213);
    // All rows go in under this one transaction, which is committed only after the last invoice;
    // any failed insert returns before the commit.
    Transaction tx(db);
    QSqlQuery buyer(db), seller(db), goods(db), header(db), cipher(db), line(db);
    buyer.prepare(
        QStringLiteral("INSERT INTO 购货单位(G_名称,G_识别号,G_地址电话,G_开户行) VALUES(?,?,?,?)"));
    seller.prepare(
        QStringLiteral("INSERT INTO 销货单位(X_名称,X_识别号,X_地址电话,X_开户行,X_收款人,X_复核,X_开票人) "
                       "VALUES(?,?,?,?,?,?,?)"));
    goods.prepare(QStringLiteral(
        "INSERT INTO 商品信息(商品名称,规格型号,单位,含税单价,不含税单价,税率) VALUES(?,?,?,?,?,?)"));
    header.prepare(QStringLiteral(
        "INSERT INTO 主信息(发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,"
        "版本号,X_收款人,X_复核,X_开票人,X_备注1,X_备注2,X_备注3,X_备注4) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    cipher.prepare(
        QStringLiteral("INSERT INTO 密码区(发票号,密码区1,密码区2,密码区3,密码区4) VALUES(?,?,?,?,?)"));
    line.prepare(QStringLiteral(
        "INSERT INTO 开出商品明细(发票号,商品名称,规格型号,单位,数量,单价,含税单价,金额,税率,税额,"
        "含税总额) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 1; i <= s.buyers; ++i) {
        if (!run(buyer, {QStringLiteral("购货单位%1有限公司").arg(i),
                         QStringLiteral("91440101%1").arg(i, 10, 10, QLatin1Char('0')),
                         QStringLiteral("广州市天河区某路%1号 020-1234567").arg(i),
                         QStringLiteral("工商银行 6222%1").arg(i)}))
            return false;
    }
    for (int i = 1; i <= s.sellers; ++i) {
        if (!run(seller,
                 {QStringLiteral("销货单位%1有限公司").arg(i),
                  QStringLiteral("91440106%1").arg(i, 10, 10, QLatin1Char('0')),
                  QStringLiteral("深圳市南山区某路%1号").arg(i), QStringLiteral("建设银行 4367%1").arg(i),
                  QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}))
            return false;
    }
    for (int i = 1; i <= s.goods; ++i) {
        if (!run(goods,
                 {QStringLiteral("商品%1").arg(i), QStringLiteral("型号-%1").arg(i), QStringLiteral("个"),
                  QStringLiteral("117"), QStringLiteral("100"), QStringLiteral("0.17")}))
            return false;
    }
    // Every invoice gets this same text in all four of its cipher fields.
    const QString cipherLine = QStringLiteral("0123456789/*-+<>01234");
    for (int n = 1; n <= s.invoices; ++n) {
        const QString number = benchInvoiceNumber(n);
        const int lines = s.linesPerInvoice;
        // The header totals equal the sum of the invoice's lines, each of which is 1000 net, 170
        // tax and 1170 in total: with 10 lines that gives 10000, 1700 and 11700.
        const QString net = QString::number(1000 * lines), tax = QString::number(170 * lines),
                      total = QString::number(1170 * lines);
        // Month and day cycle with n and stay valid in every month: n = 13 gives month 02 and day
        // 14.
        const QString date = QStringLiteral("2026-%1-%2")
                                 .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        // The seller and buyer numbers are drawn from 1 to s.sellers and from 1 to s.buyers, the
        // counts inserted above.
        if (!run(header, {number, QStringLiteral("12345678901234567890"), date, QStringLiteral("4400"), net,
                          tax, total, QString::number(1 + rng.bounded(s.sellers)),
                          QString::number(1 + rng.bounded(s.buyers)), QStringLiteral("84"),
                          QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QString(),
                          QString(), QString(), QString()}))
            return false;
        if (!run(cipher, {number, cipherLine, cipherLine, cipherLine, cipherLine}))
            return false;
        for (int l = 0; l < lines; ++l) {
            // Line l carries the same name as the (l+1)-th generated goods row.
            if (!run(line, {number, QStringLiteral("商品%1").arg(1 + l), QStringLiteral("型号"),
                            QStringLiteral("个"), QStringLiteral("10"), QStringLiteral("100"),
                            QStringLiteral("117"), QStringLiteral("1000"), QStringLiteral("0.17"),
                            QStringLiteral("170"), QStringLiteral("1170")}))
                return false;
        }
    }
    return tx.commit().ok() || fail(QStringLiteral("commit failed"));
}

// The marker text, e.g. "100000 10 10000 10000 5000" for the default sizes; a change in any size
// makes it differ.
QString sizesText(const BenchSizes& s) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(s.invoices)
        .arg(s.linesPerInvoice)
        .arg(s.buyers)
        .arg(s.sellers)
        .arg(s.goods);
}

} // namespace

QString generateBenchDatabase(const QString& folder, const BenchSizes& sizes) {
    QDir dir(folder);
    const QString path = dir.filePath(datafolder::kDatabaseFile);
    const QString marker = dir.filePath(QStringLiteral("bench-sizes.txt"));
    QFile m(marker);
    // Reuse needs both a marker equal to the current sizes and the database file itself.
    if (m.open(QIODevice::ReadOnly) && QString::fromUtf8(m.readAll()) == sizesText(sizes) &&
        QFile::exists(path))
        return path;
    // Closed here so that it can be reopened for writing below; after a failed open this has no
    // effect.
    m.close();
    // A database made with other sizes is removed, so seeding starts from an empty one.
    QFile::remove(path);
    if (!datafolder::seed(folder).ok()) {
        fail(QStringLiteral("cannot seed %1").arg(folder));
        return QString();
    }
    {
        // The enclosing block ends this handle's lifetime right after the fill, before the marker
        // is written.
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        if (!db) {
            fail(db.error());
            return QString();
        }
        std::fprintf(stderr, "generator: filling %s (%s)…\n", qPrintable(path), qPrintable(sizesText(sizes)));
        if (!fill(db.value()->connection(), sizes))
            return QString();
    }
    // The marker is written only after the fill has succeeded.
    if (m.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m.write(sizesText(sizes).toUtf8());
    return path;
}

BenchDatabase::~BenchDatabase() {
    // sqlite3_close accepts a null handle, so this also holds when the bare open never ran.
    sqlite3_close(bare);
}

std::unique_ptr<BenchDatabase> openBenchDatabase(int argc, char* argv[], const BenchSizes& sizes) {
    auto bench = std::make_unique<BenchDatabase>();
    bench->folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    bench->path = generateBenchDatabase(bench->folder, sizes);
    if (bench->path.isEmpty())
        return nullptr;
    Result<std::shared_ptr<Database>> db = Database::open(ConnectionDescription::sqliteFile(bench->path));
    if (!db) {
        fail(db.error());
        return nullptr;
    }
    bench->db = *db;
    // Opened read-only, so a benchmark working on the bare handle cannot change the data.
    sqlite3_open_v2(bench->path.toUtf8().constData(), &bench->bare, SQLITE_OPEN_READONLY, nullptr);
    // The bare side runs the program's statements, which read money, dates, keys and rates.
    barereadings::registerAll(bench->bare);
    return bench;
}
