// Times the window 操作日志 on a log of a million rows: opening it until the first screen is painted,
// and scrolling to the oldest row, at a quarter of the rows and at all of them (the walk grows with
// the rows, never faster), each beside the same statements run bare on SQLite into Qt's own views.
// The log is made once in the data file given (or in a temporary folder) and kept for the next run.
#include "benchscroll.h"
#include "benchtiming.h"
#include "benchwindow.h"

#include "oplog/operationlogwindow.h"
#include "store/database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

#define BARE_COLUMNS "SELECT ID, 时间, 账户, 工作站, 操作, 对象, 内容 FROM 操作日志 "
const char* const kBareCount = "SELECT count(*) FROM 操作日志";
const char* const kBareFirstPage = BARE_COLUMNS "ORDER BY 时间 DESC, ID DESC LIMIT ?1";
const char* const kBareNextPage =
    BARE_COLUMNS "WHERE 时间 <= ?1 AND (时间 < ?1 OR ID < ?2) ORDER BY 时间 DESC, ID DESC LIMIT ?3";
constexpr int kTimeColumn = 1;

// How long a run waits for the window to show what it asked for before the benchmark gives up.
constexpr int kPatienceMs = 30000;

// A log of `rows` rows over a year, a few accounts and workstations, most rows about invoices.
bool fill(sqlite3* db, int rows) {
    sqlite3_exec(db, "BEGIN; DELETE FROM 操作日志;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES(?, ?, ?, ?, ?, ?)", -1,
                       &insert, nullptr);
    const char* accounts[] = {"张三", "李四", "王五", "赵六"};
    const char* actions[] = {"新增", "修改", "打印", "修改", "打印", "作废"};
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    const qint64 spanSeconds = 365LL * 24 * 3600;
    for (int i = 0; i < rows; ++i) {
        const QByteArray time =
            start.addSecs(spanSeconds * i / rows).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray number = QByteArray::number(i / 4 + 1).rightJustified(8, '0');
        const char* action = actions[i % 6];
        const QByteArray content = qstrcmp(action, "修改") == 0 ? QByteArray("X_备注1：旧→新")
                                   : qstrcmp(action, "打印") == 0 ? QByteArray("打印机：HP LaserJet")
                                                                  : QByteArray();
        sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, accounts[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, i % 2 ? "前台" : "财务室", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, action, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            return false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 countOf(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, kBareCount, -1, &count, nullptr);
    sqlite3_step(count);
    const qint64 rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return rows;
}

using bench::paint;

bool waitUntil(const std::function<bool()>& done) {
    return bench::waitUntil(done, kPatienceMs);
}

// The first page read bare into Qt's own item model, in a plain tree view, painted.
void bareFirstScreen(sqlite3* db) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    QStandardItemModel model;
    sqlite3_stmt* page = nullptr;
    sqlite3_prepare_v2(db, kBareFirstPage, -1, &page, nullptr);
    sqlite3_bind_int(page, 1, 256);
    model.setColumnCount(sqlite3_column_count(page));
    while (sqlite3_step(page) == SQLITE_ROW) {
        QList<QStandardItem*> row;
        for (int c = 0; c < sqlite3_column_count(page); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(page, c));
            row << new QStandardItem(QString::fromUtf8(value, sqlite3_column_bytes(page, c)));
        }
        model.appendRow(row);
    }
    sqlite3_finalize(page);
    auto* view = new QTreeView(&w);
    view->setRootIsDecorated(false);
    view->setModel(&model);
    layout->addWidget(view);
    w.resize(960, 560);
    paint(w);
}

// The walk from the newest row to the oldest in the window once its count has come, and the same
// rows read by key bare, in milliseconds.
std::pair<double, double> walk(const Database& database, sqlite3* bare) {
    OperationLogWindow w(database);
    paint(w);
    const auto* summary = w.findChild<QLabel*>(QStringLiteral("合计"));
    if (!waitUntil([summary] { return !summary->text().isEmpty(); }))
        std::printf("  (no count within %d ms)\n", kPatienceMs);
    w.grab();
    QElapsedTimer t;
    t.start();
    bench::scrollToTheEnd(w.findChild<QTreeView*>(QStringLiteral("日志列表")));
    const double ours = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    bench::readAll(bare, kBareCount);
    bench::readAllByKey(bare, kBareFirstPage, kBareNextPage, kTimeColumn, 0, 256);
    return {ours, double(t.nsecsElapsed()) / 1e6};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir(temporary.path()).filePath(QStringLiteral("DataBase.mdb"));
    const int rows = argc > 2 ? QByteArray(argv[2]).toInt() : 1000000;

    Result<std::shared_ptr<Database>> opened = Database::open(ConnectionDescription::sqliteFile(path));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    const Database& database = **opened;
    sqlite3* bare = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);

    // The walk at a quarter of the rows first, then the first screen and the walk at all of them.
    std::printf("database: %s\n", qPrintable(path));
    for (const int size : {rows / 4, rows}) {
        if (countOf(bare) != size && !fill(bare, size))
            return 1;
        std::printf("log of %d rows\n", size);
        if (size == rows)
            bench::reportCpu("open the log window, first screen",
                             bench::cpuMillisSideBySide(
                                 10,
                                 [&] {
                                     OperationLogWindow w(database);
                                     paint(w);
                                 },
                                 [&] { bareFirstScreen(bare); }, CLOCK_THREAD_CPUTIME_ID),
                             "plain Qt view");
        const std::pair<double, double> walked = walk(database, bare);
        std::printf("%-36s %8.0f ms (%.2f µs/row)   bare SQLite %8.0f ms   ratio %6.2f\n",
                    "log window scrolled to the end", walked.first, walked.first * 1000 / size, walked.second,
                    walked.first / walked.second);
    }
    sqlite3_close(bare);
    return 0;
}
