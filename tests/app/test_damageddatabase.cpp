// The command line on a database with a destroyed page: it says SQLite's reason, exits 2 and
// writes no PDF, never a list that stops part-way with the full total under it.
#include "../support/damagedpage.h"
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "store/database.h"
#include "store/invoicestore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestDamagedDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The header and all 300 lines share this invoice number, so both kinds of print read the
    // damaged rows.
    const QString m_number = QStringLiteral("00000001");

private slots:
    void initTestCase() {
        QVERIFY(datafolder::seed(m_home.path()).ok());
        const QString path = QDir(m_home.path()).filePath(datafolder::kDatabaseFile);
        {
            auto db = Database::open(ConnectionDescription::sqliteFile(path));
            QVERIFY(db.ok());
            InvoiceHeader h;
            h.number = m_number;
            h.date = QStringLiteral("2026-05-09");
            h.areaCode = QStringLiteral("4400");
            h.version = QStringLiteral("84");
            QVERIFY(InvoiceStore(*db.value()).insert(h, CipherArea()).ok());
            QSqlDatabase connection = db.value()->connection();
            // The 300 inserts go into one transaction and are committed together before the file
            // is damaged.
            QVERIFY(connection.transaction());
            QSqlQuery q(connection);
            QVERIFY(q.prepare(
                QStringLiteral("INSERT INTO 开出商品明细(发票号,商品名称,金额,税额) VALUES(?,?,1,0.17)")));
            for (int i = 1; i <= 300; ++i) {
                q.addBindValue(m_number);
                q.addBindValue(
                    QString(QStringLiteral("商品%1 ").arg(i) +
                            (i == 150 ? QStringLiteral("MARKER") : QString(80, QLatin1Char('x')))));
                QVERIFY(q.exec());
            }
            QVERIFY(connection.commit());
        }
        // The connection is closed by leaving the block above, so the page is overwritten in the
        // file itself and no open handle keeps a cached copy.
        QVERIFY(damagedpage::overwritePageHolding(path, QStringLiteral("MARKER")));
    }

    void printFailsWithExitTwoAndNoPdf_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("list") << QStringLiteral("list");
        QTest::newRow("invoice") << QStringLiteral("invoice");
    }
    void printFailsWithExitTwoAndNoPdf() {
        QFETCH(QString, kind);
        // The path differs per data row; the check below fails if a failed print leaves any file
        // there, even a partial one.
        const QString out = m_home.filePath(kind + QStringLiteral(".pdf"));
        // Exit status 2 is expected for both the list and the single invoice.
        QCOMPARE(printcommand::run({QStringLiteral("print"), kind, m_number, QStringLiteral("--pdf"), out},
                                   m_home.path()),
                 2);
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestDamagedDatabase)
#include "test_damageddatabase.moc"
