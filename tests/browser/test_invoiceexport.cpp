#include "../support/xlsxsheet.h"
#include "exchange/invoiceexport.h"
#include "invoicefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using xlsxsheet::Cell;
using xlsxsheet::date;
using xlsxsheet::number;
using xlsxsheet::text;

namespace {

QString serial(const QDate& d) {
    return QString::number(QDate(1899, 12, 30).daysTo(d));
}

QStringList column(const xlsxsheet::Rows& rows, int col) {
    QStringList out;
    for (int r = 1; r < rows.size(); ++r)
        out << rows[r].value(col).value;
    return out;
}

QStringList headings(const xlsxsheet::Rows& rows) {
    QStringList out;
    for (const Cell& c : rows.value(0))
        out << (c.kind == Cell::Kind::Text ? c.value : QStringLiteral("?"));
    return out;
}

// The row as written, with trailing empty cells left out.
QVector<Cell> trimmed(QVector<Cell> row) {
    while (!row.isEmpty() && row.last().kind == Cell::Kind::Empty)
        row.removeLast();
    return row;
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestInvoiceExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

    QString out(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        m_db = Database::open(m_dir.filePath(QStringLiteral("DataBase.mdb"))).value();
        QVERIFY(m_db);
        invoicefixture::fill(*m_db);
    }

    void sheetsInTheImportLayout() {
        const QString path = out(QStringLiteral("all.xlsx"));
        const auto outcome = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), path);
        QCOMPARE(int(outcome.kind), int(invoiceexport::Outcome::Kind::Written));
        QCOMPARE(outcome.invoices, qint64(5));
        QCOMPARE(outcome.lines, qint64(3));

        const xlsxsheet::Rows headers = xlsxsheet::read(path, QStringLiteral("主信息"));
        QCOMPARE(headings(headers),
                 QStringList({"发票号", "校验码", "开票日期", "地区代码", "不含税总额", "总税额", "总金额",
                              "销货ID", "购货ID", "版本号", "X_收款人", "X_复核", "X_开票人", "X_备注1",
                              "X_备注2", "X_备注3", "X_备注4"}));
        QCOMPARE(column(headers, 0),
                 QStringList({"00000010", "00000009", "00000003", "00000002", "00000001"}));
        // Texts stay texts (leading zeros, the twenty-digit check code), amounts are numbers with
        // every digit, the date is a date.
        const QVector<Cell> expected{text("00000003"),
                                     text("01234567890123456789"),
                                     date(serial(QDate(2026, 2, 28))),
                                     text("4400"),
                                     number("123456789012.34"),
                                     number("20987654132.1"),
                                     number("144444443144.44"),
                                     text("1"),
                                     text("1"),
                                     text("84"),
                                     text("张三"),
                                     text("李四"),
                                     text("王五")};
        QCOMPARE(trimmed(headers.value(3)), expected);

        const xlsxsheet::Rows lines = xlsxsheet::read(path, QStringLiteral("开出商品明细"));
        QCOMPARE(headings(lines), QStringList({"发票号", "商品名称", "规格型号", "单位", "数量", "单价",
                                               "含税单价", "金额", "税率", "税额", "含税总额"}));
        // In the order of their invoices, each invoice's lines in order of entry.
        QCOMPARE(column(lines, 0), QStringList({"00000003", "00000002", "00000002"}));
        QCOMPARE(column(lines, 1), QStringList({"商品1", "商品1", "商品2"}));
        const QVector<Cell> line{text("00000002"), text("商品2"), text("型号"),  text("个"),
                                 number("2"),      number("100"), number("117"), number("200"),
                                 number("0.17"),   number("34"),  number("234")};
        QCOMPARE(lines.value(3), line);
    }

    void textsComeBackAsTyped() {
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(QStringLiteral("DataBase.mdb"))).value();
        InvoiceHeader h = invoicefixture::header(QStringLiteral("00000042"), QStringLiteral("2026-05-09"), 1,
                                                 {"1", "0.17", "1.17"});
        h.remarks[0] = QStringLiteral("O'Brien \"引号\" <b>&amp; 'x'");
        h.remarks[1] = QString(600, QChar(u'长'));
        h.remarks[2] = QStringLiteral("  两端空格  ");
        h.date = QStringLiteral("2026年5月9日"); // not a date we can read: kept as text
        invoicefixture::addInvoice(*db, h);
        const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
        QCOMPARE(int(invoiceexport::write(*db, InvoiceFilter(), InvoiceOrder(), path).kind),
                 int(invoiceexport::Outcome::Kind::Written));
        const QVector<Cell> row = xlsxsheet::read(path, QStringLiteral("主信息")).value(1);
        QCOMPARE(row.value(2), text(h.date));
        QCOMPARE(row.value(13), text(h.remarks[0]));
        QCOMPARE(row.value(14), text(h.remarks[1]));
        QCOMPARE(row.value(15), text(h.remarks[2]));
    }

    void followsTheConditionsAndOrder() {
        const QString path = out(QStringLiteral("buyer.xlsx"));
        InvoiceFilter filter;
        filter.buyerContains = QStringLiteral("甲");
        const auto outcome =
            invoiceexport::write(*m_db, filter, InvoiceOrder{InvoiceColumn::Total, false}, path);
        QCOMPARE(outcome.invoices, qint64(3));
        QCOMPARE(column(xlsxsheet::read(path, QStringLiteral("主信息")), 0),
                 QStringList({"00000001", "00000009", "00000003"}));
        QCOMPARE(column(xlsxsheet::read(path, QStringLiteral("开出商品明细")), 0), QStringList({"00000003"}));
    }

    void aRepeatedNumberHasItsLinesOnce() {
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(QStringLiteral("DataBase.mdb"))).value();
        const InvoiceHeader h = invoicefixture::header(QStringLiteral("00000005"),
                                                       QStringLiteral("2026-01-01"), 1, {"300", "51", "351"});
        invoicefixture::addInvoice(*db, h, 2);
        invoicefixture::addInvoice(*db, h);
        const QString path = dir.filePath(QStringLiteral("twice.xlsx"));
        const auto outcome = invoiceexport::write(*db, InvoiceFilter(), InvoiceOrder(), path);
        QCOMPARE(outcome.invoices, qint64(2));
        QCOMPARE(outcome.lines, qint64(2));
        QCOMPARE(xlsxsheet::read(path, QStringLiteral("开出商品明细")).size(), 3);
    }

    void cancelledOrFailedLeavesTheTargetAsItWas() {
        const QString path = out(QStringLiteral("kept.xlsx"));
        writeFile(path, "earlier workbook");
        QList<qint64> told;
        const auto cancelled = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), path,
                                                    [&](qint64 done, qint64 total) {
                                                        told << done << total;
                                                        return false;
                                                    });
        QCOMPARE(int(cancelled.kind), int(invoiceexport::Outcome::Kind::Cancelled));
        QCOMPARE(told, (QList<qint64>{0, 5}));
        QCOMPARE(readFile(path), QByteArray("earlier workbook"));
    }

    // Nothing but a new or a regular .xlsx file is written; what stood there before stays untouched.
    void refusedTargets_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("no such folder/x.xlsx");
        QTest::newRow("a folder") << QStringLiteral("folder.xlsx");
        QTest::newRow("a link to the database") << QStringLiteral("link.xlsx");
        QTest::newRow("the database itself") << QStringLiteral("DataBase.mdb");
    }
    void refusedTargets() {
        QFETCH(QString, name);
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx"));
        QFile::link(m_dir.filePath(QStringLiteral("DataBase.mdb")), out(QStringLiteral("link.xlsx")));
        const QByteArray database = readFile(m_dir.filePath(QStringLiteral("DataBase.mdb")));
        const auto outcome = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), out(name));
        QCOMPARE(int(outcome.kind), int(invoiceexport::Outcome::Kind::FileError));
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(readFile(m_dir.filePath(QStringLiteral("DataBase.mdb"))), database);
        QVERIFY(QFileInfo(out(QStringLiteral("folder.xlsx"))).isDir());
    }

    void progressReachesTheEnd() {
        QList<qint64> told;
        invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), out(QStringLiteral("progress.xlsx")),
                             [&](qint64 done, qint64) {
                                 told << done;
                                 return true;
                             });
        QCOMPARE(told.first(), qint64(0));
        QCOMPARE(told.last(), qint64(5));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceExport)
#include "test_invoiceexport.moc"
