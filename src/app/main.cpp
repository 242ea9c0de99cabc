#include "app/accountlogin.h"
#include "app/apptitles.h"
#include "app/batchcommands.h"
#include "app/claimdatafolder.h"
#include "app/commandconnection.h"
#include "app/commandline.h"
#include "app/databasesettings.h"
#include "app/datafolder.h"
#include "app/startupsteps.h"
#include "app/versioncheck.h"
#include "app/versioncommand.h"
#include "codes/randomsource.h"
#include "exchange/autobackupnotice.h"
#include "shell/stylesheet.h"
#include "store/database.h"
#include "ui/chineselocale.h"
#include "ui/dialogs.h"
#include "users/loginwindow.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <memory>

namespace {

void fail(const QString& text) {
    Dialogs::current().message(nullptr, Dialogs::Icon::Critical, kSoftwareHint, text);
}

// The command-line arguments after the program name.
QStringList commandArguments(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int main(int argc, char* argv[]) {
    // Without --home: a --home without its folder, or given twice, stops here.
    const Result<commandline::Parsed> parsed = commandline::parse(commandArguments(argc, argv));
    if (!parsed) {
        QTextStream(stderr) << parsed.error() << Qt::endl << batchcommands::usage();
        return 1;
    }
    const QStringList& args = parsed->arguments;
    // --version and --help stand alone: anything beside them is a mistake, never ignored.
    for (const QString& alone : {QStringLiteral("--version"), QStringLiteral("--help")}) {
        if (args.contains(alone) && args.size() > 1) {
            QTextStream(stderr) << QStringLiteral("参数 %1 不能与其他参数一起使用。").arg(alone) << Qt::endl
                                << batchcommands::usage();
            return 1;
        }
    }
    if (versioncommand::isVersionCommand(args))
        return versioncommand::run();
    const batchcommands::Command* command = batchcommands::find(args);
    // A mistyped command must not start the window in its place.
    if (!command && (!parsed->user.isEmpty() || parsed->lockWaitSeconds)) {
        QTextStream(stderr) << QStringLiteral("参数 --user 和 --lock-wait 只用于命令。") << Qt::endl
                            << batchcommands::usage();
        return 1;
    }
    if (commandline::isMistyped(args, command != nullptr)) {
        QTextStream(stderr) << QStringLiteral("未知的命令或参数：%1").arg(args.first()) << Qt::endl
                            << batchcommands::usage();
        return 1;
    }
    const bool batch = command || args.contains(QLatin1String("--help"));
    // Commands without a window need no screen.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without XDG_RUNTIME_DIR Qt warns on standard error; a private folder (0700, removed at the
    // end) takes its place.
    std::unique_ptr<QTemporaryDir> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeFolder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/hemlun-runtime-XXXXXX"));
        if (runtimeFolder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    QApplication app(argc, argv);
    installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("Hemlun"));
    QApplication::setOrganizationName(QStringLiteral("Hemlun"));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);

    const QString home = datafolder::chooseForProcess(QApplication::arguments());
    if (args.contains(QLatin1String("--help"))) {
        QTextStream(stdout) << batchcommands::usage();
        return 0;
    }
    if (command) {
        if (Status s = datafolder::refuseLinkedFolders(home); !s) {
            QTextStream(stderr) << s.error() << Qt::endl;
            return 2;
        }
        // A data folder whose templates or settings are missing gets them as at a first start; a
        // folder without a database is left as it is, and the command says why.
        if (QFileInfo(QDir(home).filePath(datafolder::kDatabaseFile)).isFile()) {
            if (Status s = datafolder::seed(home); !s)
                QTextStream(stderr) << s.error() << Qt::endl;
        }
        commandconnection::use({parsed->user, parsed->lockWaitSeconds.value_or(
                                                  commandconnection::kDefaultLockWaitSeconds)});
        const int status = command->run(args, home);
        // Whatever the command made of it, a wait given up at another workstation's lock is said as such.
        if (const std::optional<QString> stopped = commandconnection::lockStopMessage(); stopped && status != 0) {
            if (!stopped->isEmpty())
                QTextStream(stderr) << *stopped << Qt::endl;
            return 2;
        }
        return status;
    }
    if (!QDir().mkpath(home)) {
        fail(QStringLiteral("无法创建数据文件夹“%1”").arg(home));
        return 1;
    }
    SingleInstance instance(home);
    if (!claimDataFolder(instance))
        return 1;
    if (Status s = datafolder::seed(home); !s) {
        fail(s.error());
        return 1;
    }
    applyStyleSheet(app, home);

    Result<ConnectionDescription> where = datafolder::databaseDescription(home);
    if (!where) {
        fail(where.error());
        return 1;
    }
    // The window never waits long for the server: a lock another workstation holds for a while (an
    // import, a restore) is said instead.
    where.value().lockLimitMs = 5000;
    where.value().statementLimitMs = 60000;
    const QString settingsFile = QDir(home).filePath(datafolder::kSettingsFile);
    const QSettings settings(settingsFile, QSettings::IniFormat);
    VersionCheck versionCheck;
    // On a server that keeps the accounts as its own roles, the login comes first: the connection
    // is the account's, made with the password typed.
    const bool accountLogin =
        where->backend == ConnectionDescription::Backend::Postgresql && datafolder::logsInAsServerAccount(settingsFile);
    if (accountLogin)
        versionCheck.start(QUrl(settings.value(QStringLiteral("web/versionUrl")).toString()));
    const std::shared_ptr<Database> db =
        accountLogin ? startup::logInAsServerAccount(*where, settingsFile, apptitles::kReleaseText, versionCheck)
                     : startup::openDatabase(*where, settingsFile);
    if (!db)
        return accountLogin ? 0 : 1;
    const Database& database = *db;
    // Before anyone logs in: a restore cut short may have left the accounts mixed too.
    startup::finishInterruptedRestore(database, home, apptitles::kReleaseText);
    // No built-in account: a start where nobody can log in asks for one first, and the operator
    // who has just made it is in.
    const startup::LoginStart start =
        accountLogin ? startup::LoginStart::LoggedIn : startup::ensureLoginPossible(database);
    if (start == startup::LoginStart::Quit)
        return 0;

    const QString homepage = settings.value(QStringLiteral("web/homepage")).toString();
    const QString contact = settings.value(QStringLiteral("web/contact")).toString();

    // The main window is made, and shows the latest invoice, while the login window is up; it
    // appears only after a successful login, or at once for the operator who has just made the first
    // account.
    hemlun::ClockRandomSource random;
    MainWindow mainWindow(database, random, WorkbenchSetup{home, homepage, apptitles::kReleaseText, true});
    mainWindow.setWindowTitle(apptitles::mainWindowTitle(apptitles::kReleaseText, homepage, contact));

    LoginWindow login(database, apptitles::kReleaseText);
    QObject::connect(&login, &LoginWindow::loggedIn, &mainWindow, &QWidget::show);
    bool loggedIn = false;
    QObject::connect(
        &login, &LoginWindow::loggedIn, &mainWindow,
        [&] {
            loggedIn = true;
            mainWindow.form().setAccount(login.userName());
            // The log names the account from now on; should the connection refuse it, its rows
            // name the connection's login instead.
            (void)database.setAccount(login.userName());
            showAutoBackupFailure(&mainWindow, home);
        },
        Qt::QueuedConnection);
    QObject::connect(&login, &LoginWindow::exitRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    if (start == startup::LoginStart::LoggedIn) {
        loggedIn = true;
        (void)database.setAccount(database.description().user);
        mainWindow.show();
        QMetaObject::invokeMethod(
            &mainWindow, [&] { showAutoBackupFailure(&mainWindow, home); }, Qt::QueuedConnection);
    } else {
        login.show();
        QObject::connect(&versionCheck, &VersionCheck::finished, &login, &LoginWindow::setLatestVersion);
        versionCheck.start(QUrl(settings.value(QStringLiteral("web/versionUrl")).toString()));
    }

    const int status = app.exec();
    // The windows are gone: the daily backup shows its own small window when it lasts, with 取消,
    // and waits for a lock briefly. A server database is backed up as a file like the local one,
    // from one snapshot of the server.
    if (loggedIn)
        runAutoBackupShowingProgress(database, home, apptitles::kReleaseText, QDateTime::currentDateTime());
    return status;
}
