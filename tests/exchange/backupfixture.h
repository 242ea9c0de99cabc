#pragma once

// A data folder with a few invoices, parties and two template folders, and ways to compare folders
// and databases exactly.

#include "app/datafolder.h"
#include "exchange/backupfolder.h"
#include "exchange/backupmanifest.h"
#include "exchange/filecopy.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace backupfixture {

inline const QString kSecondFolder = QStringLiteral("广州模板");

inline void addInvoice(const Database& db, const QString& number, const QString& goods) {
    Party buyer;
    buyer.name = QStringLiteral("买方") + number;
    InvoiceHeader h;
    h.number = number;
    h.date = QStringLiteral("2026-05-09");
    h.areaCode = QStringLiteral("4400123456");
    h.version = QStringLiteral("84");
    h.buyerId = QString::number(PartyStore(db, PartyStore::Kind::Buyer).insert(buyer).value());
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    CipherArea c;
    c.lines = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    InvoiceStore invoices(db);
    QVERIFY(invoices.insert(h, c).ok());
    InvoiceLine l;
    l.invoiceNumber = number;
    l.goodsName = goods;
    l.quantity = QStringLiteral("2");
    l.unitPriceWithTax = QStringLiteral("117");
    l.unitPrice = QStringLiteral("100");
    l.amount = QStringLiteral("200.00");
    l.taxRate = QStringLiteral("0.17");
    l.tax = QStringLiteral("34.00");
    l.totalWithTax = QStringLiteral("234");
    QVERIFY(invoices.addLine(l).ok());
}

// A seeded data folder with two invoices and a second template folder, its database open.
struct Home {
    QTemporaryDir dir;
    std::shared_ptr<Database> db;

    Home() {
        if (!datafolder::seed(dir.path()))
            qFatal("seed failed");
        auto opened = Database::open(ConnectionDescription::sqliteFile(path(datafolder::kDatabaseFile)));
        if (!opened)
            qFatal("open failed: %s", qPrintable(opened.error()));
        db = opened.value();
        addInvoice(*db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        addInvoice(*db, QStringLiteral("00000002"), QStringLiteral("书桌'\"引号"));
        QDir(dir.path()).mkpath(kSecondFolder);
        QFile::copy(path(QStringLiteral("默认模板/84.grf")), path(kSecondFolder + QStringLiteral("/84.grf")));
        PrintSettingsStore(*db).addFolder(kSecondFolder);
    }
    QString path(const QString& relative = QString()) const {
        return relative.isEmpty() ? dir.path() : QDir(dir.path()).filePath(relative);
    }
};

// Every file below `folder` by relative path, with its SHA-256.
inline QMap<QString, QByteArray> folderHashes(const QString& folder) {
    QMap<QString, QByteArray> hashes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        hashes.insert(QDir(folder).relativeFilePath(file),
                      QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return hashes;
}

// A restore adds its own 恢复 row to the log it brings back (and moves the log's key on by one): the
// rows compared are those of the data, the log as it was kept.
inline QString restoreRowsLeftOut(const QString& table) {
    if (table == QStringLiteral("操作日志"))
        return QStringLiteral(" WHERE 操作 <> '恢复'");
    if (table == QLatin1String("sqlite_sequence"))
        return QStringLiteral(" WHERE name <> '操作日志'");
    return QString();
}

// Every row of every table of the database file at `path`, as text, keyed by table, the rows of
// restores left out (restoreRowsLeftOut).
inline QMap<QString, QStringList> tableDump(const QString& path) {
    static int n = 0;
    const QString name = QStringLiteral("dump%1").arg(++n);
    QMap<QString, QStringList> dump;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        for (const QString& table : db.tables()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM \"%1\"%2 ORDER BY rowid").arg(table, restoreRowsLeftOut(table)));
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c)
                    cells << q.value(c).toString();
                rows << cells.join(QLatin1Char('|'));
            }
            dump.insert(table, rows);
        }
        for (const char* pragma : {"application_id", "user_version"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA ") + QLatin1String(pragma));
            q.next();
            dump.insert(QLatin1String(pragma), {q.value(0).toString()});
        }
    }
    QSqlDatabase::removeDatabase(name);
    return dump;
}

// Every row of every table of `db`, on either engine, in the order of entry, each column as text,
// keyed by table, the rows of restores left out (restoreRowsLeftOut).
inline QMap<QString, QStringList> rowsOf(const Database& db) {
    QMap<QString, QStringList> all;
    for (const tables::Table* table : tables::all()) {
        const QString order = table->hasKey() ? table->columns.first().name : QStringLiteral("rowid");
        sql::Query q(db.connection());
        if (!sql::exec(
                q, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                       .arg(table->list(), table->name, restoreRowsLeftOut(table->name), order)))
            qFatal("cannot read %s", qPrintable(table->name));
        QStringList rows;
        while (q.next() == sql::Step::Row) {
            QStringList cells;
            for (int c = 0; c < table->columns.size(); ++c)
                cells << sql::text(q.value(c));
            rows << cells.join(QLatin1Char('|'));
        }
        all.insert(table->name, rows);
    }
    return all;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// Makes the manifest of the backup in `folder` match its database again, so that the database itself
// is what a restore looks at.
inline void refreshManifest(const QString& folder) {
    const QString path = QDir(folder).filePath(backupfolder::kManifestFile);
    auto read = BackupManifest::fromJson(readFile(path));
    QVERIFY(read.ok());
    BackupManifest manifest = read.value();
    for (BackupManifest::File& f : manifest.files) {
        if (f.path == datafolder::kDatabaseFile)
            f.print = filecopy::fingerprint(QDir(folder).filePath(f.path)).value();
    }
    writeFile(path, manifest.toJson());
}

} // namespace backupfixture
