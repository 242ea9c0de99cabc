// One table of stored values and what the program reads them as, checked against the C++ reading and
// the SQL functions of the same rules, on the embedded file and (under HEMLUN_TEST_PG) on the server.
#include "../support/testdatabase.h"
#include "base/storedreading.h"
#include "store/database.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Reading { Cents, Date, Key, Rate };

// The expected reading as text; "-" for a value that cannot be read.
QString cppReading(Reading reading, const QVariant& stored) {
    switch (reading) {
    case Reading::Cents: {
        const std::optional<qint64> c = hemlun::readCents(stored);
        return c ? QString::number(*c) : QStringLiteral("-");
    }
    case Reading::Date: {
        const QDate d = hemlun::readDate(stored);
        return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-");
    }
    case Reading::Key: {
        const std::optional<qint64> k = hemlun::readPartyKey(stored);
        return k ? QString::number(*k) : QStringLiteral("-");
    }
    case Reading::Rate:
        return hemlun::readRate(stored).value_or(QStringLiteral("-"));
    }
    return QString();
}

QString sqlExpression(Reading reading, const QString& column) {
    switch (reading) {
    case Reading::Cents:
        return amountInCents(column);
    case Reading::Date:
        return dateOf(column);
    case Reading::Key:
        return partyKeyOf(column);
    case Reading::Rate:
        break;
    }
    return rateOf(column);
}

// Which column of the database holds such a value, so the server gets its stored type: money and
// rates are numbers there, dates and keys text.
QString columnFor(Reading reading) {
    switch (reading) {
    case Reading::Cents:
        return QStringLiteral("金额");
    case Reading::Date:
        return QStringLiteral("商品名称");
    case Reading::Key:
        return QStringLiteral("规格型号");
    case Reading::Rate:
        break;
    }
    return QStringLiteral("税率");
}

} // namespace

class TestStoredReading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        auto db = Database::open(testDatabase(m_dir, QStringLiteral("DataBase.mdb")));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        m_db = *db;
        // The lines below belong to this invoice: a server keeps lines to an invoice that exists.
        sql::Query q(m_db->connection());
        QVERIFY(sql::exec(q, QStringLiteral("INSERT INTO 主信息(发票号) VALUES('1')")).ok());
    }

    void readings_data() {
        QTest::addColumn<int>("reading");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("textOnly"); // a text in a number column: only the embedded file holds one

        const auto row = [](const char* name, Reading r, const QVariant& v, const char* expected,
                            bool textOnly = false) {
            QTest::newRow(name) << int(r) << v << QString::fromUtf8(expected) << textOnly;
        };
        // Money: the shortest text's digits, half a cent away from zero.
        row("1.005", Reading::Cents, 1.005, "101");
        row("-1.005", Reading::Cents, -1.005, "-101");
        row("2.675", Reading::Cents, 2.675, "268");
        row("0.004", Reading::Cents, 0.004, "0");
        row("0.1+0.2", Reading::Cents, 0.1 + 0.2, "30");
        row("1e12 + .004", Reading::Cents, 1000000000000.004, "100000000000000");
        row("1e12 + .005", Reading::Cents, 1000000000000.005, "100000000000001");
        row("9999999999999.99", Reading::Cents, 9999999999999.99, "999999999999999");
        row("12345678901.125", Reading::Cents, 12345678901.125, "1234567890113");
        row("whole", Reading::Cents, qint64(7), "700");
        row("null", Reading::Cents, QVariant(), "0");
        row("1e15 unreadable", Reading::Cents, 1e15, "-");
        row("text 1.005", Reading::Cents, QStringLiteral("1.005"), "101", true);
        row("text 1,005.5", Reading::Cents, QStringLiteral("1,005.5"), "-", true);
        row("text abc", Reading::Cents, QStringLiteral("abc"), "-", true);
        row("text 1e3", Reading::Cents, QStringLiteral(" 1e3 "), "100000", true);
        // Dates: every accepted form of one day, impossible days unreadable.
        row("iso", Reading::Date, QStringLiteral("2025-01-15"), "2025-01-15");
        row("slashes", Reading::Date, QStringLiteral("2025/1/15"), "2025-01-15");
        row("short dashes", Reading::Date, QStringLiteral("2025-1-5"), "2025-01-05");
        row("chinese", Reading::Date, QStringLiteral("2025年1月15日"), "2025-01-15");
        row("blanks", Reading::Date, QStringLiteral(" 2025/01/15 "), "2025-01-15");
        row("leap day", Reading::Date, QStringLiteral("2024-02-29"), "2024-02-29");
        row("month 13", Reading::Date, QStringLiteral("2025-13-01"), "-");
        row("month 0", Reading::Date, QStringLiteral("2025-00-10"), "-");
        row("30 February", Reading::Date, QStringLiteral("2025-02-30"), "-");
        row("1900-02-29", Reading::Date, QStringLiteral("1900-02-29"), "-");
        row("year 0", Reading::Date, QStringLiteral("0000-01-01"), "-");
        row("dots", Reading::Date, QStringLiteral("2025.01.15"), "-");
        row("empty date", Reading::Date, QStringLiteral(""), "-");
        // Keys: the ID's digits as the program writes them, nothing else.
        row("7", Reading::Key, QStringLiteral("7"), "7");
        row("123456789", Reading::Key, QStringLiteral("123456789"), "123456789");
        row("07", Reading::Key, QStringLiteral("07"), "-");
        row("blank 7", Reading::Key, QStringLiteral(" 7"), "-");
        row("7.0", Reading::Key, QStringLiteral("7.0"), "-");
        row("+7", Reading::Key, QStringLiteral("+7"), "-");
        row("1e0", Reading::Key, QStringLiteral("1e0"), "-");
        row("0", Reading::Key, QStringLiteral("0"), "-");
        row("empty key", Reading::Key, QStringLiteral(""), "-");
        // Rates: a fraction; 1 to 100 and "%" per cent; 15 significant digits.
        row("0.13", Reading::Rate, 0.13, "0.13");
        row("0.1299999999999999", Reading::Rate, 0.1299999999999999, "0.13");
        row("13", Reading::Rate, 13.0, "0.13");
        row("1.5", Reading::Rate, 1.5, "0.015");
        row("1", Reading::Rate, 1.0, "0.01");
        row("100", Reading::Rate, 100.0, "1");
        row("0", Reading::Rate, 0.0, "0");
        row("0.015", Reading::Rate, 0.015, "0.015");
        row("six decimals", Reading::Rate, 0.000001, "0.000001");
        row("seven decimals", Reading::Rate, 0.1234567, "0.1234567");
        row("near one", Reading::Rate, 0.9999999, "0.9999999");
        row("negative", Reading::Rate, -0.13, "-");
        row("over 100", Reading::Rate, 130.0, "-");
        row("null rate", Reading::Rate, QVariant(), "-");
        row("text 13%", Reading::Rate, QStringLiteral("13%"), "0.13", true);
        row("text 0.5%", Reading::Rate, QStringLiteral("0.5%"), "0.005", true);
        row("text abc", Reading::Rate, QStringLiteral("abc"), "-", true);
    }

    void readings() {
        QFETCH(int, reading);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        QFETCH(bool, textOnly);
        const Reading r = Reading(reading);
        QCOMPARE(cppReading(r, stored), expected);
        if (textOnly && testOnServer())
            return;

        // The SQL reading of the same value, stored in a column of the kind that holds it.
        const QString column = columnFor(r);
        sql::Query q(m_db->connection());
        QVERIFY(sql::exec(q, QStringLiteral("DELETE FROM 开出商品明细")).ok());
        QVERIFY(sql::exec(q, QStringLiteral("INSERT INTO 开出商品明细(发票号, %1) VALUES('1', ?)").arg(column),
                          {stored})
                    .ok());
        QVERIFY(sql::exec(q, QStringLiteral("SELECT %1 FROM 开出商品明细").arg(sqlExpression(r, column))).ok());
        QVERIFY(q.next() == sql::Step::Row);
        const QVariant read = q.value(0);
        QCOMPARE(read.isNull() ? QStringLiteral("-") : sql::text(read), expected);
    }

    void percentages_data() {
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("percent");
        QTest::newRow("13") << "0.13" << "13%";
        QTest::newRow("1.5") << "0.015" << "1.5%";
        QTest::newRow("0") << "0" << "0%";
        QTest::newRow("100") << "1" << "100%";
    }

    void percentages() {
        QFETCH(QString, fraction);
        QFETCH(QString, percent);
        QCOMPARE(hemlun::ratePercent(fraction), percent);
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestStoredReading)
#include "test_storedreading.moc"
