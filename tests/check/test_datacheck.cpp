// The data check's findings, exactly as the command prints them, and its two repairs.
#include "check/datacheck.h"
#include "check/repairs.h"
#include "checkfixture.h"

#include "../support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace checkfixture;

namespace {

// Each test gets a new temporary folder holding a fresh database file. The same folder is passed
// to the repairs as the data folder, so their log lands beside the database.
struct Folder {
    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    Folder() {
        db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb"))).value();
    }
};

// Keeps run's order, one formatted line per finding. A failed run stops the whole test binary with
// qFatal rather than failing only the current test.
QStringList lines(const Database& db) {
    const Result<QVector<datacheck::Finding>> findings = datacheck::run(db);
    if (!findings)
        qFatal("check failed: %s", qPrintable(findings.error()));
    QStringList out;
    for (const datacheck::Finding& f : *findings)
        out << datacheck::line(f);
    return out;
}

// The details of the findings of one kind.
QStringList details(const Database& db, datacheck::Kind kind) {
    // Filters by kind while keeping run's order, so findings of other kinds in the same data
    // cannot disturb a comparison. The Result's value() assumes the run succeeded.
    QStringList out;
    const QVector<datacheck::Finding> findings = datacheck::run(db).value();
    for (const datacheck::Finding& f : findings) {
        if (f.kind == kind)
            out << f.detail;
    }
    return out;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Three doubles per invoice carrying the number, flattened in ID order. Two invoices sharing a
// number therefore yield six values, as recomputeTotals compares.
QVariantList headerTotals(const Database& db, const QString& number) {
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT 不含税总额, 总税额, 总金额 FROM 主信息 WHERE 发票号 = ? ORDER BY ID"));
    q.addBindValue(number);
    q.exec();
    QVariantList out;
    while (q.next())
        out << q.value(0).toDouble() << q.value(1).toDouble() << q.value(2).toDouble();
    return out;
}

// One version per 主信息 row in ID order; the repairs raise it only on the rows they rewrite.
QList<qint64> rowVersions(const Database& db) {
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT hemlun_row_version FROM 主信息 ORDER BY ID"));
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

int count(const Database& db, const QString& table) {
    QSqlQuery q(db.connection());
    // The table name is concatenated into the SQL, so it is only ever passed fixed names from
    // these tests.
    q.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

using Amounts = QList<QPair<double, double>>; // a line's 金额 and 税额

} // namespace

class TestDataCheck : public QObject {
    Q_OBJECT

private slots:
    void aNewDatabaseHasNoFinding() {
        Folder f;
        // An empty result here shows that every finding in the other tests comes from the rows
        // they add.
        QCOMPARE(lines(*f.db), QStringList());
    }

    void everyKindInOrder() {
        Folder f;
        fillOneOfEach(*f.db);
        // Each line is kind name, key and detail separated by tabs, in the order run reports them.
        // The 戊公司 entry is two adjacent literals the compiler joins into one string, so the list
        // has ten items.
        const QStringList expected = {
            "合计与明细不符\t00000002\t不含税总额900.00，明细合计1000.00；总金额1070.00，明细合计1170.00",
            "明细无对应发票\t00000009\t2行商品明细没有对应的发票",
            "密码区无对应发票\t00000009\t密码区没有对应的发票",
            "购货单位不存在\t00000003\t购货ID“99”没有对应的购货单位",
            "销货单位不存在\t00000003\t未指定销货单位",
            "开票日期无法识别\t00000004\t开票日期“2026-02-30”无法识别为日期",
            "发票号重复\t00000005\t2张发票使用此发票号",
            "纳税人识别号有误\t乙公司\t购货单位纳税人识别号“91350100M000100Y44”校验位不正确",
            "纳税人识别号有误\t戊公司\t销货单位纳税人识别号“91350100MO00100Y43”含有统一社会信用代码不用的字符"
            "“O”",
            "不含税单价不符\t墨水\t不含税单价8.54，按含税单价10和税率0.17应为8.55",
        };
        QCOMPARE(lines(*f.db), expected);
    }

    // What a double-click opens.
    void targets() {
        Folder f;
        fillOneOfEach(*f.db);
        QMap<QString, QString> opened;
        const QVector<datacheck::Finding> findings = datacheck::run(*f.db).value();
        for (const datacheck::Finding& finding : findings) {
            const datacheck::Target& t = finding.target;
            // Indexed by Target::What's integer value, so the array must follow that enum's order.
            // Invoice targets are shown by number, the others by id.
            static const char* const what[] = {"nothing", "invoice", "buyer", "seller", "goods"};
            // Keyed by kind name and finding key. The two tax-number findings stay apart only
            // because their keys, 乙公司 and 戊公司, differ.
            opened[datacheck::kindName(finding.kind) + QLatin1Char(' ') + finding.key] =
                QString::fromLatin1(what[int(t.what)]) + QLatin1Char(' ') +
                (t.what == datacheck::Target::What::Invoice ? t.number : QString::number(t.id));
        }
        QCOMPARE(opened.value("合计与明细不符 00000002"), "invoice 00000002");
        // Orphan lines have no invoice to open, so their target is nothing with id 0.
        QCOMPARE(opened.value("明细无对应发票 00000009"), "nothing 0");
        QCOMPARE(opened.value("发票号重复 00000005"), "invoice 00000005");
        QCOMPARE(opened.value("纳税人识别号有误 乙公司"), "buyer 2");
        QCOMPARE(opened.value("纳税人识别号有误 戊公司"), "seller 2");
        QCOMPARE(opened.value("不含税单价不符 墨水"), "goods 2");
    }

    // Header totals and the sums of the lines are compared in whole cents, as the invoice shows them.
    void totals_data() {
        QTest::addColumn<QVariantList>("header"); // 不含税总额, 总税额, 总金额
        QTest::addColumn<Amounts>("lineAmounts");
        QTest::addColumn<QString>("expected"); // the finding's detail; empty: none
        // A null QVariant stands for a header column never written; the check reads it as 0.00.
        const QVariant none;
        QTest::newRow("equal") << QVariantList{1000, 170, 1170} << Amounts{{600, 102}, {400, 68}} << "";
        // 100.004 rounds to 100.00, the same cent as the header, so there is no finding.
        QTest::newRow("lines 0.004 over") << QVariantList{100, 0, 100} << Amounts{{100.004, 0}} << "";
        // 100.006 rounds to 100.01, a cent above the header. Both 不含税总额 and 总金额 are reported,
        // while 总税额, equal at 0.00, is left out; reported totals are joined by "；".
        QTest::newRow("lines 0.006 over") << QVariantList{100, 0, 100} << Amounts{{100.006, 0}}
                                          << "不含税总额100.00，明细合计100.01；总金额100.00，明细合计100.01";
        // The header's 100.004 compares as 100.00, and each 50.002 line as 50.00, summing to
        // 100.00.
        QTest::newRow("stored unrounded, as a line's save writes it")
            << QVariantList{100.004, 0, 100.004} << Amounts{{50.002, 0}, {50.002, 0}} << "";
        // The binary sum 0.9999999999999999 still rounds to 1.00. The ten taxes of 0.01 give 0.10
        // against the header's 0.1.
        QTest::newRow("ten lines of 0.1 sum to 0.9999999999999999")
            << QVariantList{1, 0.1, 1.1} << Amounts(10, {0.1, 0.01}) << "";
        QTest::newRow("0.1 + 0.2") << QVariantList{0.3, 0, 0.3} << Amounts{{0.1, 0}, {0.2, 0}} << "";
        // Each line to the cent first: 0.235 is 0.24, and so is the header's 1.235 beside 1.00.
        QTest::newRow("half a cent, read from its digits")
            << QVariantList{1.235, 0, 1.235} << Amounts{{0.235, 0}, {1.00, 0}} << "";
        // Each 1.005 rounds to 1.01 from its decimal digits, although its binary value lies just
        // below. The lines thus total 2.02 against the header's 2.01; rounding only the sum, 2.01,
        // would have found nothing.
        QTest::newRow("two half cents add two cents")
            << QVariantList{2.01, 0, 2.01} << Amounts{{1.005, 0}, {1.005, 0}}
            << "不含税总额2.01，明细合计2.02；总金额2.01，明细合计2.02";
        // Lines give 4538238.84 + 136147.17 = 4674386.01. Only 总金额 differs, by a cent, because the
        // header's 总金额 is not the sum of its own two parts.
        QTest::newRow("总金额 is 不含税总额 + 总税额")
            << QVariantList{4538238.84, 136147.17, 4674386.00} << Amounts{{4538238.84, 136147.17}}
            << "总金额4674386.00，明细合计4674386.01";
        // A line tax of 13.01 against the header's 13 makes both 总税额 and 总金额 (113.01 against 113)
        // differ.
        QTest::newRow("tax a cent off") << QVariantList{100, 13, 113} << Amounts{{100, 13.01}}
                                        << "总税额13.00，明细合计13.01；总金额113.00，明细合计113.01";
        // The line matches 不含税总额 and 总税额, but 100 + 13 = 113 is not the header's 114, so only 总金额
        // is named.
        QTest::newRow("total alone wrong")
            << QVariantList{100, 13, 114} << Amounts{{100, 13}} << "总金额114.00，明细合计113.00";
        // Every null column reads as 0.00, so all three totals are reported against the line's
        // 50.00, 6.50 and 56.50.
        QTest::newRow("header never filled")
            << QVariantList{none, none, none} << Amounts{{50, 6.5}}
            << "不含税总额0.00，明细合计50.00；总税额0.00，明细合计6.50；总金额0.00，明细合计56.50";
        // A header with no lines at all produces no totals finding.
        QTest::newRow("no lines is no finding") << QVariantList{100, 13, 113} << Amounts() << "";
        QTest::newRow("red-letter invoice") << QVariantList{-100, -13, -113} << Amounts{{-100, -13}} << "";
        // Negative amounts are compared the same way: -100.006 rounds to -100.01, a cent beyond
        // the header's -100.00.
        QTest::newRow("red-letter invoice, a cent off")
            << QVariantList{-100, -13, -113} << Amounts{{-100.006, -13}}
            << "不含税总额-100.00，明细合计-100.01；总金额-113.00，明细合计-113.01";
        // Amounts near 1.2e11 still compare exactly to the cent: 123456789012.34 + 0.01 =
        // 123456789012.35.
        QTest::newRow("twelve-digit amounts")
            << QVariantList{123456789012.34, 0.01, 123456789012.35} << Amounts{{123456789012.34, 0.01}} << "";
        QTest::newRow("twelve-digit amounts, a cent off")
            << QVariantList{123456789012.34, 0, 123456789012.34} << Amounts{{123456789012.33, 0}}
            << "不含税总额123456789012.34，明细合计123456789012.33；总金额123456789012."
               "34，明细合计123456789012.33";
    }
    // One invoice is given a buyer and a seller and one line per amount pair, so any totals
    // finding can only come from the header against its lines.
    void totals() {
        QFETCH(QVariantList, header);
        QFETCH(Amounts, lineAmounts);
        QFETCH(QString, expected);
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), header[0], header[1],
                header[2]);
        for (const auto& [amount, tax] : lineAmounts)
            line(*f.db, QStringLiteral("00000001"), amount, tax);
        QCOMPARE(details(*f.db, datacheck::Kind::Totals),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // Dates are read by the program's own rules: what the main window can show is no finding.
    void dates_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // Each row stores one date on an invoice with zero totals and no lines; only
        // UnreadableDate findings are compared.
        QTest::newRow("yyyy-MM-dd") << QVariant("2026-03-05") << "";
        QTest::newRow("leap day") << QVariant("2024-02-29") << "";
        QTest::newRow("yyyy/M/d") << QVariant("2026/3/5") << "";
        QTest::newRow("yyyy-M-d") << QVariant("2026-3-5") << "";
        QTest::newRow("yyyy年M月d日") << QVariant("2026年3月5日") << "";
        // Blanks around an otherwise readable date are accepted.
        QTest::newRow("blanks around") << QVariant(" 2026-03-05 ") << "";
        QTest::newRow("30 February") << QVariant("2026-02-30") << "开票日期“2026-02-30”无法识别为日期";
        QTest::newRow("29 February, no leap year")
            << QVariant("2026-02-29") << "开票日期“2026-02-29”无法识别为日期";
        QTest::newRow("month 13") << QVariant("2026-13-01") << "开票日期“2026-13-01”无法识别为日期";
        // Year 0000 is refused even though its month and day are valid.
        QTest::newRow("year 0000") << QVariant("0000-01-01") << "开票日期“0000-01-01”无法识别为日期";
        // Digits without separators, or with a time appended, are not forms the program reads.
        QTest::newRow("digits only") << QVariant("20260305") << "开票日期“20260305”无法识别为日期";
        QTest::newRow("a time too") << QVariant("2026-03-05 10:00:00")
                                    << "开票日期“2026-03-05 10:00:00”无法识别为日期";
        QTest::newRow("text") << QVariant("三月五日") << "开票日期“三月五日”无法识别为日期";
        // Empty text and Null give the same 为空 detail, distinct from an unreadable date.
        QTest::newRow("empty") << QVariant("") << "开票日期为空";
        QTest::newRow("Null") << QVariant() << "开票日期为空";
    }
    void dates() {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, QStringLiteral("00000001"), stored, 0, 0, 0);
        QCOMPARE(details(*f.db, datacheck::Kind::UnreadableDate),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // A key names a party when it is the party's ID written as the main window writes it.
    void partyKeys_data() {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("expected");
        // Buyers 1 to 3 are added and 3 is deleted, so only keys written exactly "1" or "2" name
        // an existing buyer.
        QTest::newRow("existing") << QVariant("2") << "";
        QTest::newRow("deleted") << QVariant("3") << "购货ID“3”没有对应的购货单位";
        // Keys equal to 2 as numbers but not written as the main window writes IDs are named with
        // the canonical form, yet still count as missing.
        QTest::newRow("leading zero") << QVariant("02") << "购货ID“02”不是规范的写法（应为“2”），没有对应的购货单位";
        QTest::newRow("blank before") << QVariant(" 2") << "购货ID“ 2”不是规范的写法（应为“2”），没有对应的购货单位";
        QTest::newRow("decimals") << QVariant("2.0") << "购货ID“2.0”不是规范的写法（应为“2”），没有对应的购货单位";
        QTest::newRow("sign") << QVariant("+2") << "购货ID“+2”不是规范的写法（应为“2”），没有对应的购货单位";
        QTest::newRow("exponent") << QVariant("2e0") << "购货ID“2e0”不是规范的写法（应为“2”），没有对应的购货单位";
        // 2a is not a number at all, so no canonical form is offered.
        QTest::newRow("not a number") << QVariant("2a") << "购货ID“2a”没有对应的购货单位";
        QTest::newRow("empty") << QVariant("") << "未指定购货单位";
        QTest::newRow("Null") << QVariant() << "未指定购货单位";
    }
    void partyKeys() {
        QFETCH(QVariant, key);
        QFETCH(QString, expected);
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        buyer(*f.db, QStringLiteral("乙公司"), QString());
        buyer(*f.db, QStringLiteral("丙公司"), QString());
        // Deleting ID 3 relies on the three buyers having received IDs 1, 2 and 3 in insertion
        // order.
        exec(*f.db, QStringLiteral("DELETE FROM 购货单位 WHERE ID = 3"));
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), 0, 0, 0, key,
                QStringLiteral("1"));
        QCOMPARE(details(*f.db, datacheck::Kind::MissingBuyer),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(details(*f.db, datacheck::Kind::MissingSeller), QStringList());
    }

    // 不含税单价 against 含税单价 ÷ (1 + 税率), at as many decimals as the stored price has.
    void goodsPrices_data() {
        QTest::addColumn<QVariant>("withTax");
        QTest::addColumn<QVariant>("net");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << QVariant(117) << QVariant(100) << QVariant(0.17) << "";
        // 10 / 1.17 = 8.547008547…, which at the stored eight decimals is 8.54700855, a match.
        QTest::newRow("as the goods window writes it")
            << QVariant(10) << QVariant(8.54700855) << QVariant(0.17) << "";
        // At two decimals the same quotient is 8.55, a match as well.
        QTest::newRow("two decimals") << QVariant(10) << QVariant(8.55) << QVariant(0.17) << "";
        QTest::newRow("unrounded") << QVariant(10) << QVariant(10 / 1.17) << QVariant(0.17) << "";
        // 10 / 1.13 = 8.849557…, which is 8.85 at two decimals.
        QTest::newRow("13 percent") << QVariant(10) << QVariant(8.85) << QVariant(0.13) << "";
        QTest::newRow("no tax") << QVariant(100) << QVariant(100) << QVariant(0) << "";
        // 8.54 against the expected 8.55 at two decimals is a finding.
        QTest::newRow("a cent off") << QVariant(10) << QVariant(8.54) << QVariant(0.17)
                                    << "不含税单价8.54，按含税单价10和税率0.17应为8.55";
        // At eight decimals the last digit matters: 8.54700854 against 8.54700855.
        QTest::newRow("last of eight decimals off")
            << QVariant(10) << QVariant(8.54700854) << QVariant(0.17)
            << "不含税单价8.54700854，按含税单价10和税率0.17应为8.54700855";
        // A rate of 17 is used as written: 117 / 18 = 6.5, rounded at the stored price's zero
        // decimals to 7. That does not match 100.
        QTest::newRow("rate as a percentage")
            << QVariant(117) << QVariant(100) << QVariant(17) << "不含税单价100，按含税单价117和税率17应为7";
        // With no prices, or with an empty net price, there is nothing to compare and no finding.
        QTest::newRow("no prices") << QVariant() << QVariant() << QVariant() << "";
        QTest::newRow("net price missing") << QVariant(10) << QVariant("") << QVariant(0.17) << "";
    }
    void goodsPrices() {
        QFETCH(QVariant, withTax);
        QFETCH(QVariant, net);
        QFETCH(QVariant, rate);
        QFETCH(QString, expected);
        // Server databases store no empty text in a number column, so that row cannot be set up
        // there.
        if (testOnServer() && net == QVariant(QString()))
            QSKIP("a server keeps no blank text in a number column");
        Folder f;
        goods(*f.db, QStringLiteral("墨水"), withTax, net, rate);
        QCOMPARE(details(*f.db, datacheck::Kind::GoodsPrice),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // A line as the program writes it (100.00 at 13 %, 13.00, 113.00) with one value stored otherwise.
    void untidyLines_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* column, const QVariant& stored, datacheck::Kind kind,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(column) << stored << int(kind) << QString::fromUtf8(expected);
        };
        using K = datacheck::Kind;
        row("tidy", "税率", 0.13, K::UntidyRate, "");
        // 13 in the rate column is read as a percentage and shown as 0.13.
        row("rate as per cent", "税率", 13.0, K::UntidyRate, "税率“13”应写作0.13（13%）");
        // A stored rate just short of 0.13 is reported rather than silently taken as 0.13.
        row("rate with binary noise", "税率", 0.1299999999999999, K::UntidyRate,
            "税率“0.1299999999999999”应写作0.13（13%）");
        row("rate text 13%", "税率", QStringLiteral("13%"), K::UntidyRate, "税率“13%”应写作0.13（13%）");
        // Missing and negative rates belong to UnreadableRate, not UntidyRate.
        row("rate missing", "税率", QVariant(), K::UnreadableRate, "税率为空");
        row("rate negative", "税率", -0.13, K::UnreadableRate, "税率“-0.13”无法识别");
        // 100.005 carries half a cent, so it is reported as not a whole cent.
        row("half a cent", "金额", 100.005, K::PartCent, "明细（ID 1）的金额为100.005，不是整分");
        // The binary sum 0.1 + 0.2 + 99.7 lies only float noise away from 100 and is not reported.
        row("binary noise is no part of a cent", "金额", 0.1 + 0.2 + 99.7, K::PartCent, "");
        // The grouping comma makes the text unreadable as a number.
        row("money as text", "金额", QStringLiteral("1,005.5"), K::UnreadableAmount,
            "明细（ID 1）的金额“1,005.5”不是数字");
        // 100 × 13% = 13.00, so 13.06 is within the 0.06 tax tolerance. Only 113.06 against 113.00
        // exceeds the 0.01 total tolerance.
        row("tax 0.06 off", "税额", 13.06, K::LineTolerance,
            "明细（ID 1）：含税总额113.00与金额加税额113.06相差超过0.01");
        // At 13.07 the tax also exceeds its 0.06 tolerance, so both differences are listed in one
        // detail.
        row("tax 0.07 off", "税额", 13.07, K::LineTolerance,
            "明细（ID 1）：税额13.07与金额100.00×税率13%相差超过0.06；含税总额113.00与金额加税额113.07相差超过0.01");
        // 113.01 is within 0.01 of 113.00, while 113.02 is not.
        row("total a cent off", "含税总额", 113.01, K::LineTolerance, "");
        row("total two cents off", "含税总额", 113.02, K::LineTolerance,
            "明细（ID 1）：含税总额113.02与金额加税额113.00相差超过0.01");
    }
    void untidyLines() {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // Text values cannot be stored in a server's number column, so those rows are skipped
        // there.
        if (testOnServer() && stored.typeId() == QMetaType::QString)
            QSKIP("a server keeps no text in a number column");
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), 100, 13, 113);
        line(*f.db, QStringLiteral("00000001"), 100, 13);
        // The UPDATE has no WHERE because the single line, ID 1, is the only row. The column name
        // is formatted into the SQL from the fixed rows above.
        exec(*f.db, QStringLiteral("UPDATE 开出商品明细 SET %1 = ?").arg(column), {stored});
        QCOMPARE(details(*f.db, datacheck::Kind(kind)),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // Numbers an older program, a hand edit or an import let in, which the operator could not type
    // back to find the invoice.
    void untidyNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eight digits") << "00000001" << "";
        // Twenty digits is the longest accepted number; twenty-one is reported with its length.
        QTest::newRow("twenty digits") << "12345678901234567890" << "";
        QTest::newRow("twenty-one digits") << "123456789012345678901" << "发票号有21位，最多20位";
        // Invisible characters and line breaks are named by code point, visible ones quoted.
        QTest::newRow("zero-width space") << QStringLiteral("00000001\u200B") << "发票号含有U+200B，只能由数字0-9组成";
        // A full-width digit is not one of 0-9.
        QTest::newRow("full-width digit") << QStringLiteral("0000000１") << "发票号含有“１”，只能由数字0-9组成";
        QTest::newRow("line break inside") << "0000\n0001" << "发票号含有U+000A，只能由数字0-9组成";
        QTest::newRow("letter") << "A0000001" << "发票号含有“A”，只能由数字0-9组成";
        // A leading blank gets its own detail, since searching by number would not find the
        // invoice.
        QTest::newRow("blank around") << " 00000001" << "发票号前后有空白，按发票号搜索时找不到";
        QTest::newRow("empty") << "" << "发票号为空";
    }
    void untidyNumbers() {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, number, QStringLiteral("2026-03-05"), 0, 0, 0);
        QCOMPARE(details(*f.db, datacheck::Kind::UntidyNumber),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // A void mark left behind by an invoice deleted outside the program.
    void voidMarkWithoutInvoice() {
        Folder f;
        // A void mark whose number has no invoice; its finding is keyed by that number.
        exec(*f.db, QStringLiteral("INSERT INTO 作废发票(发票号, 作废原因) VALUES('00000077', '打印错误')"));
        QCOMPARE(lines(*f.db), QStringList{"作废标记无对应发票\t00000077\t作废标记没有对应的发票"});
    }

    // Red-letter invoices whose original is gone, and an original credited below zero by two of them
    // (written outside the program, which refuses it), are found; an original credited exactly to
    // zero is not, a voided red-letter invoice crediting nothing.
    void redLettersWithoutOriginalOrBeyondIt() {
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), 100, 13, 113);
        invoice(*f.db, QStringLiteral("00000002"), QStringLiteral("2026-03-06"), -100, -13, -113);
        invoice(*f.db, QStringLiteral("00000003"), QStringLiteral("2026-03-07"), -0.5, 0, -0.5);
        invoice(*f.db, QStringLiteral("00000004"), QStringLiteral("2026-03-08"), -10, -1.3, -11.3);
        invoice(*f.db, QStringLiteral("00000005"), QStringLiteral("2026-03-09"), 50, 0, 50);
        invoice(*f.db, QStringLiteral("00000006"), QStringLiteral("2026-03-10"), -50, 0, -50);
        // Voided, it credits nothing: 00000005 stays at zero.
        invoice(*f.db, QStringLiteral("00000007"), QStringLiteral("2026-03-11"), -30, 0, -30);
        exec(*f.db, QStringLiteral("INSERT INTO 作废发票(发票号, 作废原因, 作废账户, 作废工作站, 作废时间) VALUES "
                                   "('00000007', '打印错误', 'admin', 'pc', '2026-03-11 10:00:00')"));
        // 00000002 and 00000003 credit 100.5 against 00000001's 100, exceeding it by 0.50.
        // 00000004 names a missing original, and 00000088 is a red-letter mark with no invoice.
        // 00000006's -50 brings 00000005 exactly to zero, and the voided 00000007 is not counted.
        exec(*f.db, QStringLiteral("INSERT INTO 红字发票(发票号, 原发票代码, 原发票号, 红字信息表编号) VALUES "
                                   "('00000002', '4400', '00000001', 'A'), ('00000003', '4400', '00000001', 'B'), "
                                   "('00000004', '4400', '00000099', 'C'), ('00000006', '4400', '00000005', 'D'), "
                                   "('00000007', '4400', '00000005', 'F'), ('00000088', '4400', '00000005', 'E')"));
        QCOMPARE(details(*f.db, datacheck::Kind::RedLetter),
                 (QStringList{"红字发票00000002、00000003冲减金额超出原发票0.50元", "红字标记没有对应的发票",
                              "原发票号00000099不存在"}));
    }

    // Readable dates written otherwise are found, and the repair writes them as yyyy-MM-dd: the
    // check then finds none, the unreadable date stays as it was, and each rewritten invoice's row
    // version is raised.
    void checkRepairDatesCheck() {
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        // 00000003 is unreadable and 00000004 already canonical, so only the first two are untidy.
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026/3/5"), 0, 0, 0);
        invoice(*f.db, QStringLiteral("00000002"), QStringLiteral("2026年3月15日"), 0, 0, 0);
        invoice(*f.db, QStringLiteral("00000003"), QStringLiteral("2026-02-30"), 0, 0, 0);
        invoice(*f.db, QStringLiteral("00000004"), QStringLiteral("2026-03-31"), 0, 0, 0);
        QCOMPARE(details(*f.db, datacheck::Kind::UntidyDate),
                 (QStringList{"开票日期“2026/3/5”应写作2026-03-05", "开票日期“2026年3月15日”应写作2026-03-15"}));

        // Returns one line per rewritten invoice and logs the same text into the data folder
        // given.
        const Result<QStringList> changed = repairs::normaliseDates(*f.db, f.dir.path());
        QVERIFY2(changed.ok(), qPrintable(changed.error()));
        const QStringList expected = {"已规范日期\t00000001\t开票日期 2026/3/5 → 2026-03-05",
                                      "已规范日期\t00000002\t开票日期 2026年3月15日 → 2026-03-15"};
        QCOMPARE(*changed, expected);
        QCOMPARE(details(*f.db, datacheck::Kind::UntidyDate), QStringList());
        QCOMPARE(details(*f.db, datacheck::Kind::UnreadableDate),
                 QStringList{"开票日期“2026-02-30”无法识别为日期"});
        // Only the two rewritten invoices go from version 0 to 1; the unreadable and the canonical
        // dates are left alone.
        QCOMPARE(rowVersions(*f.db), (QList<qint64>{1, 1, 0, 0}));
        QSqlQuery q(f.db->connection());
        q.exec(QStringLiteral("SELECT 开票日期 FROM 主信息 ORDER BY ID"));
        QStringList dates;
        while (q.next())
            dates << q.value(0).toString();
        QCOMPARE(dates, (QStringList{"2026-03-05", "2026-03-15", "2026-02-30", "2026-03-31"}));
        const QStringList log =
            readAll(repairs::logPath(f.dir.path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 2);
        // Each log line is a timestamp, a tab, then the returned text. section from field 1 drops
        // only the timestamp and keeps the later tabs.
        QCOMPARE(log[1].section(QLatin1Char('\t'), 1), expected[1]);
    }

    // After the totals repair the same check finds no total mismatch, half cents included.
    void checkRepairTotalsCheck() {
        Folder f;
        buyer(*f.db, QStringLiteral("甲公司"), QString());
        seller(*f.db, QStringLiteral("丁公司"), QString());
        // Lines round to 1.01 + 1.01 = 2.02 and 0.13 + 0.14 = 0.27, so the header's 2.01 and 0.26
        // make one totals finding.
        invoice(*f.db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), 2.01, 0.26, 2.27);
        line(*f.db, QStringLiteral("00000001"), 1.005, 0.13);
        line(*f.db, QStringLiteral("00000001"), 1.005, 0.135);
        QCOMPARE(details(*f.db, datacheck::Kind::Totals).size(), 1);
        QVERIFY(repairs::recomputeTotals(*f.db, f.dir.path()).ok());
        QCOMPARE(details(*f.db, datacheck::Kind::Totals), QStringList());
        // The repair writes the cent-rounded line sums, 2.02 + 0.27 = 2.29, which is why the
        // recheck finds no mismatch.
        QCOMPARE(headerTotals(*f.db, "00000001"), (QVariantList{2.02, 0.27, 2.29}));
    }

    void aTabInANameKeepsTheLineWhole() {
        Folder f;
        // The tab and the line break in the name become spaces in the key, keeping each reported
        // line at three tab-separated fields. 123 has three characters, not one of the allowed
        // lengths.
        buyer(*f.db, QStringLiteral("甲\t公司\n分部"), QStringLiteral("123"));
        QCOMPARE(lines(*f.db),
                 QStringList{
                     "纳税人识别号有误\t甲 公司 分部\t购货单位纳税人识别号“123”为3位，应为15、17、18或20位"});
    }

    // Totals are recomputed where the lines are certainly the invoice's own, old values logged.
    void recomputeTotals() {
        Folder f;
        fillOneOfEach(*f.db);
        // With two invoices carrying 00000005, its lines cannot be assigned to one of them, so the
        // repair leaves both headers alone.
        line(*f.db, QStringLiteral("00000005"), 200, 26); // whose? two invoices carry the number
        const Result<QStringList> changed = repairs::recomputeTotals(*f.db, f.dir.path());
        QVERIFY2(changed.ok(), qPrintable(changed.error()));
        // Old values are shown as stored, new ones at two decimals.
        const QString expected =
            "已重算合计\t00000002\t不含税总额 900 → 1000.00；总税额 170 → 170.00；总金额 1070 → 1170.00";
        QCOMPARE(*changed, QStringList{expected});
        QCOMPARE(headerTotals(*f.db, "00000002"), (QVariantList{1000.0, 170.0, 1170.0}));
        // Raised, so another workstation showing it reads it anew; the others as they were.
        QCOMPARE(rowVersions(*f.db), (QList<qint64>{0, 1, 0, 0, 0, 0}));
        QCOMPARE(headerTotals(*f.db, "00000005"), (QVariantList{100.0, 13.0, 113.0, 100.0, 13.0, 113.0}));
        // Both 00000005 headers still disagree with the lines now under that number, so two totals
        // findings remain.
        QCOMPARE(details(*f.db, datacheck::Kind::Totals).size(), 2); // the two 00000005

        const QStringList log =
            readAll(repairs::logPath(f.dir.path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 1);
        // The log line must begin with a yyyy-MM-dd HH:mm:ss timestamp followed by a tab.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t").match(log[0]).hasMatch(),
                 qPrintable(log[0]));
        QCOMPARE(log[0].section(QLatin1Char('\t'), 1), expected);
    }

    // The log follows the rules of any output: in its place a folder, a pipe (which would hold the
    // write transaction for ever) or a link out of the data folder is refused and nothing changes.
    void nothingChangesWhenTheLogCannotBeWritten_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a pipe") << QStringLiteral("pipe");
        QTest::newRow("a link out of the folder") << QStringLiteral("link");
    }
    void nothingChangesWhenTheLogCannotBeWritten() {
        QFETCH(QString, inPlace);
        Folder f;
        fillOneOfEach(*f.db);
        // The log path lies inside the data folder, while the outside file, in another temporary
        // folder, is created empty to be the link's target.
        const QString log = repairs::logPath(f.dir.path());
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("system.log"));
        // One of a folder, a named pipe or a symbolic link to the outside file is put where the
        // log would be written.
        QFile(outside).open(QIODevice::WriteOnly);
        if (inPlace == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(log));
        else if (inPlace == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(outside, log));
        // The repair must fail with the log message, and 00000002 must keep its stored 900, 170
        // and 1070.
        const Result<QStringList> changed = repairs::recomputeTotals(*f.db, f.dir.path());
        QVERIFY(!changed.ok());
        QVERIFY2(changed.error().startsWith("无法写入修复记录"), qPrintable(changed.error()));
        QCOMPARE(headerTotals(*f.db, "00000002"), (QVariantList{900.0, 170.0, 1070.0}));

        // Deleting orphans fails the same way, leaving all 5 lines and 7 cipher rows. The outside
        // file staying empty shows the link was not written through.
        const Result<QStringList> deleted = repairs::deleteOrphans(*f.db, f.dir.path());
        QVERIFY(!deleted.ok());
        QCOMPARE(count(*f.db, "开出商品明细"), 5);
        QCOMPARE(count(*f.db, "密码区"), 7);
        QCOMPARE(QFileInfo(outside).size(), 0);
    }

    void deleteOrphans() {
        Folder f;
        fillOneOfEach(*f.db);
        // Each deleted row is logged with all its column values, so the log keeps what was
        // removed.
        const Result<QStringList> deleted = repairs::deleteOrphans(*f.db, f.dir.path());
        QVERIFY2(deleted.ok(), qPrintable(deleted.error()));
        QCOMPARE(
            *deleted,
            (QStringList{
                "已删除明细\t00000009\t商品名称=钢笔；规格型号=F-1；单位=支；数量=1；单价=10；含税单价=10；"
                "金额=10；税率=0.13；税额=1.3；含税总额=11.3",
                "已删除明细\t00000009\t商品名称=钢笔；规格型号=F-1；单位=支；数量=1；单价=20；含税单价=20；"
                "金额=20；税率=0.13；税额=2.6；含税总额=22.6",
                "已删除密码区\t00000009\t密码区1=w；密码区2=x；密码区3=y；密码区4=z"}));
        // The two orphan lines and the one orphan cipher row of 00000009 are gone; every other row
        // stays.
        QCOMPARE(count(*f.db, "开出商品明细"), 3);
        QCOMPARE(count(*f.db, "密码区"), 6);
        QCOMPARE(details(*f.db, datacheck::Kind::OrphanLines), QStringList());
        QCOMPARE(details(*f.db, datacheck::Kind::OrphanCipher), QStringList());
        // Three newline-ended log lines, one per deleted row.
        QCOMPARE(readAll(repairs::logPath(f.dir.path())).count(QLatin1Char('\n')), 3);
    }

    void linesWithoutNumberAreOrphans() {
        Folder f;
        // A line with no invoice number is an orphan with an empty key, and deleteOrphans removes
        // it too.
        line(*f.db, QString(), 1, 0);
        QCOMPARE(lines(*f.db), QStringList{"明细无对应发票\t\t1行商品明细没有发票号"});
        QVERIFY(repairs::deleteOrphans(*f.db, f.dir.path()).ok());
        QCOMPARE(count(*f.db, "开出商品明细"), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataCheck)
#include "test_datacheck.moc"
