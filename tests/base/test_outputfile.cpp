// Files written where the operator asks: never over the data folder's own files, a regular file
// replaced only when complete, a pipe or device written straight and never renamed over.
#include "base/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data; // a data folder: DataBase.mdb and a template in a folder

    QString at(const QString& relative) const { return m_dir.filePath(relative); }

private slots:
    void initTestCase() {
        m_data = at(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_data + QStringLiteral("/默认模板")));
        put(m_data + QStringLiteral("/DataBase.mdb"), "database");
        put(m_data + QStringLiteral("/默认模板/84.grf"), "template");
        QVERIFY(QFile::link(m_data + QStringLiteral("/DataBase.mdb"), at(QStringLiteral("db.pdf"))));
        QVERIFY(QFile::link(m_data, at(QStringLiteral("datalink"))));
    }

    void whereATargetMayBe_data() {
        QTest::addColumn<QString>("path");    // relative to the test folder
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow("new file") << "out.pdf"
                                  << "";
        QTest::newRow("a pdf in the data folder") << "data/清单.pdf"
                                                  << "";
        QTest::newRow("the database") << "data/DataBase.mdb"
                                      << "数据文件夹内";
        QTest::newRow("a template") << "data/默认模板/84.grf"
                                    << "数据文件夹内";
        QTest::newRow("the database through a link") << "db.pdf"
                                                     << "数据文件夹内";
        QTest::newRow("the data folder through a link") << "datalink/DataBase.mdb"
                                                        << "数据文件夹内";
        QTest::newRow("a folder") << "data"
                                  << "不是普通文件";
        QTest::newRow("no such folder") << "nowhere/out.pdf"
                                        << "文件夹不存在";
    }
    void whereATargetMayBe() {
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        const outputfile::Rules rules{m_data, {QStringLiteral("pdf")}};
        const QByteArray before = contentOf(at(path));
        const Status s = outputfile::write(at(path), rules, "%PDF new");
        if (refusal.isEmpty()) {
            QVERIFY2(s.ok(), qPrintable(s.error()));
            QCOMPARE(contentOf(at(path)), QByteArray("%PDF new"));
        } else {
            QVERIFY2(!s.ok() && s.error().contains(refusal) && s.error().contains(path.section('/', -1)),
                     qPrintable(s.error()));
            QCOMPARE(contentOf(at(path)), before);
        }
    }

    // A failing writer leaves the old file whole; a link to a regular file still is that link.
    void regularFilesAreReplacedWhole() {
        put(at(QStringLiteral("old.pdf")), "old");
        const Status failed = outputfile::writeWith(at(QStringLiteral("old.pdf")), {}, [](QIODevice& out) {
            out.write("half");
            return Status::failure(QStringLiteral("磁盘已满"));
        });
        QVERIFY(failed.error().contains(QStringLiteral("磁盘已满")));
        QCOMPARE(contentOf(at(QStringLiteral("old.pdf"))), QByteArray("old"));

        QVERIFY(QFile::link(at(QStringLiteral("old.pdf")), at(QStringLiteral("link.pdf"))));
        QVERIFY(outputfile::write(at(QStringLiteral("link.pdf")), {}, "new").ok());
        QVERIFY(QFileInfo(at(QStringLiteral("link.pdf"))).isSymLink());
        QCOMPARE(contentOf(at(QStringLiteral("old.pdf"))), QByteArray("new"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::System),
                 (QStringList{QStringLiteral("db.pdf"), QStringLiteral("link.pdf"), QStringLiteral("old.pdf"),
                              QStringLiteral("out.pdf")}));
    }

    // A pipe or a device is refused at once, never opened: a pipe nobody reads would hold the
    // writer for ever.
    void pipesAndDevicesAreRefused() {
        const QString pipe = at(QStringLiteral("pipe.pdf"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& target : {pipe, QStringLiteral("/dev/null")}) {
            const Status s = outputfile::write(target, {}, "%PDF");
            QCOMPARE(s.error(), QStringLiteral("文件无法保存：%1（它不是普通文件）").arg(target));
        }
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        // A dangling link is refused rather than written through to wherever it points.
        QVERIFY(QFile::link(at(QStringLiteral("nowhere/x")), at(QStringLiteral("dangling.pdf"))));
        QVERIFY(!outputfile::write(at(QStringLiteral("dangling.pdf")), {}, "x").ok());
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "test_outputfile.moc"
