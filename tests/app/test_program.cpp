// The program as started from a shell: what it prints and whether a window would start.

#include "app/apptitles.h"
#include "app/datafolder.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run of the program; status stays -1 when the run hung and was killed, and out and
// err then stay empty.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program without a screen and without XDG_RUNTIME_DIR; a window it starts by mistake
// is ended after a few seconds and shows as status -1.
Run run(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(HEMLUN_PROGRAM), arguments);
    Run r;
    // Eight seconds is the whole budget; a program still running then, such as a window that
    // started, is killed and waited for so no child outlives the test.
    if (!program.waitForFinished(8000)) {
        program.kill();
        program.waitForFinished();
        return r;
    }
    // A crash also reads as -1, so -1 covers both a hang and an abnormal end; any other value is
    // the program's own exit code.
    r.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    r.out = QString::fromUtf8(program.readAllStandardOutput());
    r.err = QString::fromUtf8(program.readAllStandardError());
    return r;
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void versionIsTheWindowsVersion() {
        const Run r = run({"--version"});
        QCOMPARE(r.status, 0);
        // The whole of standard output must match, trailing newline included: for a release text X
        // it is "Hemlun X" and a line end.
        QCOMPARE(r.out, QStringLiteral("Hemlun ") + apptitles::kReleaseText + QLatin1Char('\n'));
    }

    void helpListsVersion() {
        QTemporaryDir home;
        // --home points the run at an empty temporary data folder.
        const Run r = run({"--home", home.path(), "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("\n  hemlun --version ")), qPrintable(r.out));
        QCOMPARE(r.err, QString()); // Qt's XDG_RUNTIME_DIR warning included
    }

    void mistypedCommandShowsTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("command") << QStringList{"prnt", "invoice", "1"};
        QTest::newRow("option") << QStringList{"--hlep"};
        QTest::newRow("command's option alone") << QStringList{"--pdf", "x.pdf"};
    }

    // A command refuses a data folder whose template or style sheet folder is a link, and writes
    // nothing where it leads.
    void aLinkedFolderIsRefusedByCommands_data() {
        QTest::addColumn<QString>("linked");
        QTest::newRow("templates") << QStringLiteral("默认模板");
        QTest::newRow("style sheet") << QStringLiteral("She");
    }
    void aLinkedFolderIsRefusedByCommands() {
        QFETCH(QString, linked);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QVERIFY(datafolder::seed(home.path()).ok());
        // Opening the database creates its file, so the folder is a seeded data folder with a
        // database before the named subfolder is swapped for a link into an empty folder
        // elsewhere.
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(home.filePath(datafolder::kDatabaseFile))).ok());
        QVERIFY(QDir(home.filePath(linked)).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), home.filePath(linked)));
        const Run r = run({"--home", home.path(), "check"});
        // A refused folder ends with status 2, apart from the status 1 the usage errors below
        // give.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(QStringLiteral("文件夹“%1”是一个链接，不能使用。")
                                      .arg(QDir::toNativeSeparators(home.filePath(linked)))),
                 qPrintable(r.err));
        // Hidden entries are listed too, so even a dot file written through the link would fail
        // the test.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void versionAndHelpStandAlone_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("version and more") << QStringList{"--version", "extra"};
        QTest::newRow("help and more") << QStringList{"--help", "extra"};
        QTest::newRow("more, then version") << QStringList{"backup", "--version"};
    }
    void versionAndHelpStandAlone() {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        const Run r = run(QStringList{"--home", home.path()} + arguments);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // The option named in the message is --version whenever it appears, else --help; the row
        // "backup --version" thus expects --version.
        const QString alone = arguments.contains(QStringLiteral("--version")) ? QStringLiteral("--version")
                                                                              : QStringLiteral("--help");
        QVERIFY2(r.err.startsWith(QStringLiteral("参数 %1 不能与其他参数一起使用。\n用法：\n").arg(alone)),
                 qPrintable(r.err));
    }
    void mistypedCommandShowsTheUsage() {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        const Run r = run(QStringList{"--home", home.path()} + arguments);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("未知的命令或参数：") + arguments.first() +
                                  QStringLiteral("\n用法：\n")),
                 qPrintable(r.err));
        // An unknown command leaves the given home folder empty: nothing is seeded before the
        // arguments are accepted.
        QVERIFY(QDir(home.path()).isEmpty());
    }

    // A data folder holding only its database gets the templates and settings a first start adds,
    // and the command says nothing about Qt's runtime folder.
    void commandSeedsWhatIsMissing() {
        QTemporaryDir home;
        // Only the database file exists before the run; the templates and settings file checked
        // below come from the export command itself.
        QVERIFY(
            Database::open(ConnectionDescription::sqliteFile(home.filePath(datafolder::kDatabaseFile))).ok());
        const Run r = run({"--home", home.path(), "export", "invoices", "--xlsx", home.filePath("x.xlsx")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("默认模板/84.grf"))).isFile());
        QVERIFY(QFileInfo(home.filePath(datafolder::kSettingsFile)).isFile());
    }
};

// The test needs no window of its own; the program runs as a separate process.
QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
