// Times a windowed start from an opened application to the login window shown and painted: the data
// folder's seeding check, opening the database, the start-up steps, the main window made behind the
// login (it shows the latest invoice) and the login window itself, in CPU time. The large database
// (100,000 invoices) is set beside a small one (1,000 invoices), taken in turn: the ratio says
// whether the start stays flat with the size of the data. The start of the application itself is
// measured once, as a process starts it once.
#include "benchtiming.h"
#include "generator.h"

#include "app/apptitles.h"
#include "app/datafolder.h"
#include "app/startupsteps.h"
#include "codes/randomsource.h"
#include "store/database.h"
#include "store/userstore.h"
#include "ui/chineselocale.h"
#include "ui/scripteddialogs.h"
#include "users/accounts.h"
#include "users/loginwindow.h"
#include "workbench/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>
#include <ctime>

namespace {

double cpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A database someone can log in to, as every start after the first finds it.
bool withAccount(const QString& path) {
    auto db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db)
        return false;
    UserStore users(**db);
    if (Result<int> count = users.count(); count && *count > 0)
        return true;
    Result<User> user = accounts::make(QStringLiteral("bench"), QStringLiteral("bench-password"));
    return user && users.insert(*user).ok();
}

// The steps main() takes from the data folder to the login window on screen.
void startToLogin(const QString& home) {
    if (!datafolder::seed(home))
        std::fprintf(stderr, "seeding %s failed\n", qPrintable(home));
    const std::shared_ptr<Database> db =
        startup::openDatabase(QDir(home).filePath(datafolder::kDatabaseFile));
    if (!db)
        return;
    startup::finishInterruptedRestore(*db, home, apptitles::kReleaseText);
    if (startup::ensureLoginPossible(*db) != startup::LoginStart::Login)
        return;
    hemlun::ClockRandomSource random;
    MainWindow mainWindow(*db, random, WorkbenchSetup{home, QString(), apptitles::kReleaseText});
    LoginWindow login(*db, apptitles::kReleaseText);
    login.show();
    QCoreApplication::processEvents();
    login.grab();
    login.close();
}

} // namespace

int main(int argc, char* argv[]) {
    const double processStart = cpuMillis();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installChineseTranslations();
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const double applicationStart = cpuMillis() - processStart;

    const QString large =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const QString small = large + QStringLiteral("-small");
    BenchSizes smallSizes;
    smallSizes.invoices = 1000;
    for (const auto& [folder, sizes] : {std::pair{large, BenchSizes()}, std::pair{small, smallSizes}}) {
        const QString path = generateBenchDatabase(folder, sizes);
        if (path.isEmpty() || !withAccount(path)) {
            std::fprintf(stderr, "no database to start on in %s\n", qPrintable(folder));
            return 1;
        }
    }
    ScriptedDialogs quiet; // a message would otherwise wait for a click
    const auto figures = bench::cpuMillisSideBySide(
        9, [&] { startToLogin(large); }, [&] { startToLogin(small); });
    bench::reportCpu("start to the login window (100k)", figures, "1,000 invoices");
    std::printf("  the application's own start %.1f ms CPU; with it, to the login window %.1f ms CPU\n",
                applicationStart, applicationStart + figures.first);
    return 0;
}
