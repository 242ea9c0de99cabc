// Two workstations (two processes, two data folders, one server database) save new invoices from
// the same numbers, change the same invoice and, while they do, import workbooks of overlapping
// numbers with the program's import command: no number is stored twice, no save is lost, and every
// refusal is said in the program's words.
#include "../support/testdatabase.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/sqlquery.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr int kNew = 15;      // new invoices each workstation saves
constexpr int kEdits = 15;    // saves of the one invoice each workstation lands
constexpr int kImported = 30; // invoices of each workstation's import workbook

const QString kEdited = QStringLiteral("00000001");

// The outcome lines of one workstation, by their first field.
struct Lines {
    QList<QStringList> news, edits, others;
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

    // A workbook of `count` invoices from `from` on, written by the program's export from a data
    // folder of its own, each invoice with `name` as its first remark.
    QString workbook(const QString& name, const QString& from, int count) {
        const QString source = m_dir.filePath(QStringLiteral("source-") + name);
        QDir().mkpath(source);
        {
            auto db =
                Database::open(ConnectionDescription::sqliteFile(QDir(source).filePath("DataBase.mdb")));
            if (!db)
                qFatal("%s", qPrintable(db.error()));
            for (int i = 0; i < count; ++i) {
                InvoiceHeader h;
                h.number = QStringLiteral("%1").arg(from.toInt() + i, 8, 10, QLatin1Char('0'));
                h.date = QStringLiteral("2026-05-09");
                h.totalNet = h.totalTax = h.total = QStringLiteral("0");
                h.remarks[0] = name;
                if (!InvoiceStore(**db).insert(h, {}))
                    qFatal("insert %s", qPrintable(h.number));
            }
        }
        const QString book = m_dir.filePath(name + QStringLiteral(".xlsx"));
        QProcess exported;
        exported.start(QStringLiteral(HEMLUN_PROGRAM),
                       {QStringLiteral("--home"), source, QStringLiteral("export"),
                        QStringLiteral("invoices"), QStringLiteral("--xlsx"), book});
        if (!exported.waitForFinished(60000) || exported.exitCode() != 0)
            qFatal("export: %s", exported.readAllStandardError().constData());
        return book;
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

        // Both save new invoices from 00001000 on; their import workbooks share 15 numbers.
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
        const QStringList importFrom = {QStringLiteral("00003000"), QStringLiteral("00003015")};
        const QStringList books = {workbook(names[0], importFrom[0], kImported),
                                   workbook(names[1], importFrom[1], kImported)};
        QString folders[2];
        std::unique_ptr<QProcess> stations[2];
        for (int i = 0; i < 2; ++i) {
            folders[i] = folderFor(d, names[i]);
            stations[i] = std::make_unique<QProcess>();
            stations[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            stations[i]->start(QStringLiteral(HEMLUN_WORKSTATION),
                               {folders[i], names[i], QStringLiteral("00001000"), QString::number(kNew),
                                kEdited, QString::number(kEdits)});
            QVERIFY2(stations[i]->waitForStarted(), qPrintable(stations[i]->errorString()));
        }
        // Each step starts on both at once, when both are waiting for it; the imports start with
        // the edits, each in its workstation's data folder.
        QByteArray output[2];
        std::unique_ptr<QProcess> imports[2];
        for (int step = 0; step < 2; ++step) {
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
            // Written now: waiting on one process serves no other's pipes.
            for (auto& station : stations)
                QVERIFY(station->waitForBytesWritten(10000));
        }
        for (int i = 0; i < 2; ++i) {
            imports[i] = std::make_unique<QProcess>();
            imports[i]->start(QStringLiteral(HEMLUN_PROGRAM),
                              {QStringLiteral("--home"), folders[i], QStringLiteral("import"),
                               QStringLiteral("invoices"), books[i]});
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

        // The imports: exactly one workbook went in whole; the other wrote nothing and named a
        // number the two share at its row in the workbook (the export lists the greatest first).
        int status[2];
        QString said[2];
        for (int i = 0; i < 2; ++i) {
            QVERIFY(imports[i]->waitForFinished(120000));
            status[i] = imports[i]->exitCode();
            said[i] = QString::fromUtf8(imports[i]->readAllStandardError());
        }
        QVERIFY2((status[0] == 0) != (status[1] == 0), qPrintable(said[0] + QLatin1Char('/') + said[1]));
        const int winner = status[0] == 0 ? 0 : 1;
        const int loser = 1 - winner;
        QCOMPARE(status[loser], 2);
        const QRegularExpressionMatch refused =
            QRegularExpression(
                QStringLiteral("工作表“主信息”第 (\\d+) 行：发票号“(\\d{8})”已存在，未导入任何发票"))
                .match(said[loser]);
        QVERIFY2(refused.hasMatch(), qPrintable(said[loser]));
        const int number = refused.captured(2).toInt();
        QVERIFY2(number >= 3015 && number < 3030, qPrintable(said[loser]));
        QCOMPARE(refused.captured(1).toInt(), 2 + importFrom[loser].toInt() + kImported - 1 - number);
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
