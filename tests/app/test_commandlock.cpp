// Commands that write into a data folder respect the window that holds it.

#include "app/batchcommands.h"
#include "app/datafolder.h"
#include "app/singleinstance.h"
#include "store/database.h"

#include "../support/filebytes.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHeld = QStringLiteral("数据文件夹正被Hemlun窗口使用，请先关闭窗口");

// Every file under `folder` but the lock, with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String("hemlun.lock"))
            files.insert(QDir(folder).relativeFilePath(path), filebytes::read(path));
    }
    return files;
}

struct Outcome {
    int status = -1;
    QString said; // standard error
};

// Runs the command as `hemlun --home home ...` would, with its standard error captured.
Outcome runCommand(const QStringList& arguments, const QString& home) {
    const batchcommands::Command* command = batchcommands::find(arguments);
    if (!command)
        return {};
    QTemporaryFile captured;
    if (!captured.open())
        return {};
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(captured.handle(), 2);
    Outcome outcome;
    outcome.status = command->run(arguments, home);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    captured.seek(0);
    outcome.said = QString::fromUtf8(captured.readAll());
    return outcome;
}

} // namespace

class TestCommandLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(datafolder::seed(path(QStringLiteral("home"))).ok());
        QVERIFY(Database::open(ConnectionDescription::sqliteFile(
                                   QDir(path(QStringLiteral("home"))).filePath(datafolder::kDatabaseFile)))
                    .ok());
        QCOMPARE(runCommand({"backup", path(QStringLiteral("backup"))}, path(QStringLiteral("home"))).status,
                 0);
    }

    // The window's folder is `held`; the command runs on data folder `home`.
    void refusedWhileAWindowHoldsTheFolder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("held");
        const QString goods = QStringLiteral(HEMLUN_TEST_DATA "/exchange/goods.xls");
        QTest::newRow("import") << QStringList{"import", "goods", goods} << "home";
        QTest::newRow("restore") << QStringList{"restore", path(QStringLiteral("backup"))} << "home";
        // A data folder in use looks like a backup; overwriting it would replace the window's data.
        QTest::newRow("backup --overwrite onto it")
            << QStringList{"backup", path(QStringLiteral("backup")), "--overwrite"} << "backup";
    }
    void refusedWhileAWindowHoldsTheFolder() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, held);
        const QString heldFolder = path(held);
        const QMap<QString, QByteArray> before = filesOf(heldFolder);
        {
            SingleInstance window(heldFolder);
            QCOMPARE(window.acquire(), SingleInstance::Outcome::Acquired);
            const Outcome outcome = runCommand(arguments, path(QStringLiteral("home")));
            QCOMPARE(outcome.status, 2);
            QCOMPARE(outcome.said.trimmed(), kHeld);
            QVERIFY(filesOf(heldFolder) == before);
        }
        // The window closed: the command no longer refuses for it.
        if (!arguments.contains(QStringLiteral("import"))) {
            const Outcome outcome = runCommand(arguments, path(QStringLiteral("home")));
            QVERIFY2(!outcome.said.contains(kHeld), qPrintable(outcome.said));
            QCOMPARE(outcome.status, 0);
        }
        // And does not keep the folder when it is done.
        SingleInstance next(heldFolder);
        QCOMPARE(next.acquire(), SingleInstance::Outcome::Acquired);
    }

    // A command refused while another holds the folder names that one, and the note goes with it.
    void refusedWhileAnotherCommandHoldsTheFolder() {
        const QString home = path(QStringLiteral("home"));
        const QMap<QString, QByteArray> before = filesOf(home);
        {
            SingleInstance import(home);
            QVERIFY(claimForCommand(import, QStringLiteral("import")).ok());
            const Outcome outcome = runCommand({"restore", path(QStringLiteral("backup"))}, home);
            QCOMPARE(outcome.status, 2);
            QCOMPARE(outcome.said.trimmed(), QStringLiteral("数据文件夹正被Hemlun命令“import”（进程号%1）使用，请等它结束后再试")
                                                 .arg(QCoreApplication::applicationPid()));
        }
        QCOMPARE(filesOf(home), before);
    }

    // A pipe named like the lock is refused at once, never waited on.
    void lockThatIsAPipeStopsTheCommand() {
        QTemporaryDir home;
        QVERIFY(Database::open(
                    ConnectionDescription::sqliteFile(QDir(home.path()).filePath(datafolder::kDatabaseFile)))
                    .ok());
        const QString lock = home.filePath(QStringLiteral("hemlun.lock"));
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        const Outcome outcome = runCommand({"restore", path(QStringLiteral("backup"))}, home.path());
        QCOMPARE(outcome.status, 2);
        QCOMPARE(outcome.said.trimmed(),
                 QStringLiteral("数据文件夹“%1”已被锁定：锁文件不是普通文件。\n请启动Hemlun窗口，"
                                "确认没有其他程序使用这个文件夹并解除锁定后再试。")
                     .arg(QDir::toNativeSeparators(home.path())));
    }
};

QTEST_MAIN(TestCommandLock)
#include "test_commandlock.moc"
