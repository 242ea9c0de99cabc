// Two workstations (two processes, two data folders, one server database) save new invoices from
// the same numbers, change the same invoice and import overlapping numbers at the same time: no
// number is stored twice, no save is lost, and every refusal is said in the program's words.
#include "../support/testdatabase.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/sqlquery.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr int kNew = 15;      // new invoices each workstation saves
constexpr int kEdits = 15;    // saves of the one invoice each workstation lands
constexpr int kImported = 30; // invoices of each workstation's import batch

const QString kEdited = QStringLiteral("00000001");

// The outcome lines of one workstation, by their first field.
struct Lines {
    QList<QStringList> news, edits, imports, others;
};

Lines sorted(const QByteArray& output) {
    Lines lines;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString& what = fields.first();
        if (what == QLatin1String("new"))
            lines.news << fields;
        else if (what == QLatin1String("edit"))
            lines.edits << fields;
        else if (what == QLatin1String("import"))
            lines.imports << fields;
        else if (what != QLatin1String("wait"))
            lines.others << fields;
    }
    return lines;
}

} // namespace

class TestWorkstations : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A data folder whose hemlun.ini names the server database `d`.
    QString folderFor(const ConnectionDescription& d, const QString& name) {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        QSettings ini(QDir(folder).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/backend"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("database/host"), d.host);
        ini.setValue(QStringLiteral("database/port"), d.port);
        ini.setValue(QStringLiteral("database/name"), d.name);
        ini.setValue(QStringLiteral("database/user"), d.user);
        return folder;
    }

private slots:
    void initTestCase() {
        if (!testOnServer())
            QSKIP("two workstations share a server database: runs on the test cluster only");
    }

    void twoWorkstationsAtOnce() {
        const ConnectionDescription d = testserver::freshDatabase();
        {
            auto db = Database::open(d);
            QVERIFY2(db.ok(), qPrintable(db.error()));
            Party buyer;
            buyer.name = QStringLiteral("购货甲");
            buyer.taxId = QStringLiteral("91440000B");
            QCOMPARE(PartyStore(**db, PartyStore::Kind::Buyer).insert(buyer).value(), qint64(1));
            Party seller;
            seller.name = QStringLiteral("销货乙");
            seller.taxId = QStringLiteral("91440000S");
            QCOMPARE(PartyStore(**db, PartyStore::Kind::Seller).insert(seller).value(), qint64(1));
            InvoiceHeader h;
            h.number = kEdited;
            h.date = QStringLiteral("2026-05-09");
            h.areaCode = QStringLiteral("4400");
            h.totalNet = h.totalTax = h.total = QStringLiteral("0");
            h.buyerId = h.sellerId = QStringLiteral("1");
            QVERIFY(InvoiceStore(**db).insert(h, {}).ok());
        }

        // Both save new invoices from 00001000 on; their import batches share 15 numbers.
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
        const QStringList importFrom = {QStringLiteral("00003000"), QStringLiteral("00003015")};
        std::unique_ptr<QProcess> stations[2];
        for (int i = 0; i < 2; ++i) {
            stations[i] = std::make_unique<QProcess>();
            stations[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            stations[i]->start(QStringLiteral(HEMLUN_WORKSTATION),
                               {folderFor(d, names[i]), names[i], QStringLiteral("00001000"),
                                QString::number(kNew), kEdited, QString::number(kEdits), importFrom[i],
                                QString::number(kImported)});
            QVERIFY2(stations[i]->waitForStarted(), qPrintable(stations[i]->errorString()));
        }
        // Each step starts on both at once, when both are waiting for it.
        QByteArray output[2];
        for (int step = 0; step < 3; ++step) {
            for (int i = 0; i < 2; ++i) {
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 output[i] += stations[i]->readAllStandardOutput();
                                 return output[i].count("wait\n") > step ||
                                        stations[i]->state() == QProcess::NotRunning;
                             },
                             120000),
                         "a workstation took too long");
                QVERIFY2(output[i].count("wait\n") > step, output[i].constData());
            }
            for (auto& station : stations)
                station->write("go\n");
        }
        for (int i = 0; i < 2; ++i) {
            QVERIFY(stations[i]->waitForFinished(120000));
            output[i] += stations[i]->readAllStandardOutput();
            QCOMPARE(stations[i]->exitCode(), 0);
        }
        const Lines lines[2] = {sorted(output[0]), sorted(output[1])};

        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        InvoiceStore store(**db);

        // New invoices: each workstation stored all it saved, every number once, under its name;
        // every refusal named the number in one of the form's two texts.
        QSet<QString> inserted;
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(lines[i].others.isEmpty(), qPrintable(lines[i].others.value(0).join(QLatin1Char(' '))));
            int saved = 0;
            for (const QStringList& f : lines[i].news) {
                const QString& number = f.at(1);
                if (f.at(2) == QLatin1String("inserted")) {
                    ++saved;
                    QVERIFY2(!inserted.contains(number), qPrintable(number));
                    inserted.insert(number);
                    QCOMPARE(store.byNumber(number).value()->remarks[0], names[i]);
                } else {
                    QCOMPARE(f.at(2), QStringLiteral("refused"));
                    QVERIFY2(f.at(3) == QStringLiteral("发票号%1已被其他工作站使用").arg(number) ||
                                 f.at(3) == QStringLiteral("发票号不能重复，请重新输入发票号！"),
                             qPrintable(f.join(QLatin1Char(' '))));
                }
            }
            QCOMPARE(saved, kNew);
        }
        QCOMPARE(sql::singleValue((**db).connection(),
                                  QStringLiteral("SELECT count(*) FROM 主信息 WHERE 发票号 LIKE '00001%'"))
                     .value()
                     .toInt(),
                 2 * kNew);

        // The one invoice: every save that landed was made over the state before it (its row
        // versions follow one another without a gap or a repeat), every other was refused, and the
        // invoice holds the last one.
        QMap<qint64, QString> landed;
        for (int i = 0; i < 2; ++i) {
            int saved = 0;
            for (const QStringList& f : lines[i].edits) {
                if (f.at(1) == QLatin1String("ok")) {
                    ++saved;
                    QVERIFY2(!landed.contains(f.at(2).toLongLong()), qPrintable(f.join(QLatin1Char(' '))));
                    landed.insert(f.at(2).toLongLong(), f.at(3));
                } else {
                    QCOMPARE(f.mid(1, 2), (QStringList{QStringLiteral("refused"),
                                                       QStringLiteral("该发票已被其他工作站修改")}));
                }
            }
            QCOMPARE(saved, kEdits);
        }
        QCOMPARE(landed.firstKey(), qint64(1));
        QCOMPARE(landed.lastKey(), qint64(2 * kEdits));
        const InvoiceHeader edited = store.byNumber(kEdited).value().value();
        QCOMPARE(edited.rowVersion, qint64(2 * kEdits));
        QCOMPARE(edited.remarks[0], landed.last());

        // The imports: exactly one batch went in whole; the other wrote nothing and named the
        // first number the two share.
        const QStringList a = lines[0].imports.value(0);
        const QStringList b = lines[1].imports.value(0);
        QCOMPARE(a.size(), 3);
        QCOMPARE(b.size(), 3);
        QVERIFY2((a.at(1) == QLatin1String("ok")) != (b.at(1) == QLatin1String("ok")),
                 qPrintable(a.join(QLatin1Char(' ')) + QLatin1Char('/') + b.join(QLatin1Char(' '))));
        const int winner = a.at(1) == QLatin1String("ok") ? 0 : 1;
        const QString refusal = (winner == 0 ? b : a).at(2);
        QCOMPARE(
            refusal,
            QStringLiteral("第 %1 行：发票号“00003015”已存在，未导入任何发票").arg(winner == 0 ? 1 : 16));
        QCOMPARE(sql::singleValue((**db).connection(),
                                  QStringLiteral("SELECT count(*) FROM 主信息 WHERE 发票号 LIKE '00003%'"))
                     .value()
                     .toInt(),
                 kImported);
        for (int offset : {0, kImported - 1})
            QCOMPARE(store
                         .byNumber(QStringLiteral("%1").arg(importFrom[winner].toInt() + offset, 8, 10,
                                                            QLatin1Char('0')))
                         .value()
                         ->remarks[0],
                     names[winner]);
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "test_workstations.moc"
