#pragma once

// What the window benchmarks share: timing an operation, reading a statement bare on SQLite, and
// printing a figure beside its bare counterpart.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace bench {

// Milliseconds per run of `op` (given the run's index), after one run that warms the caches.
inline double millisPerOp(int repeats, const std::function<void(int)>& op) {
    op(0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeats; ++i)
        op(i);
    return double(t.nsecsElapsed()) / 1e6 / repeats;
}

// Every row of a statement read into QStrings, the least any Qt caller does with a row; `text`,
// when given, is bound to the statement's one parameter.
inline qsizetype readAll(sqlite3* db, const char* sql, const QByteArray& text = QByteArray()) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (!text.isNull())
        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    qsizetype sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            sink += QString::fromUtf8(value, sqlite3_column_bytes(stmt, c)).size();
        }
    }
    sqlite3_finalize(stmt);
    return sink;
}

// Every row of a list read page by page as a list that seeks does: `first` reads the first `limit`
// rows; `next` reads the `limit` rows after the row whose sort value and ID are bound to its ?1 and
// ?2 (the value in column `valueColumn`, the ID in column `idColumn` of each row), each value read
// into a QString as in readAll. Returns the rows read.
inline qsizetype readAllByKey(sqlite3* db, const char* first, const char* next, int valueColumn, int idColumn,
                              int limit) {
    sqlite3_stmt* firstPage = nullptr;
    sqlite3_stmt* nextPage = nullptr;
    sqlite3_prepare_v2(db, first, -1, &firstPage, nullptr);
    sqlite3_prepare_v2(db, next, -1, &nextPage, nullptr);
    sqlite3_bind_int(firstPage, 1, limit);
    sqlite3_bind_int(nextPage, 3, limit);
    qsizetype rows = 0;
    qsizetype sink = 0;
    sqlite3_stmt* page = firstPage;
    for (;;) {
        int read = 0;
        QByteArray lastValue;
        sqlite3_int64 lastId = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            ++read;
            for (int c = 0; c < sqlite3_column_count(page); ++c) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(page, c));
                sink += QString::fromUtf8(value, sqlite3_column_bytes(page, c)).size();
            }
            lastValue = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(page, valueColumn)),
                                   sqlite3_column_bytes(page, valueColumn));
            lastId = sqlite3_column_int64(page, idColumn);
        }
        rows += read;
        sqlite3_reset(page);
        if (read < limit)
            break;
        page = nextPage;
        sqlite3_bind_text(nextPage, 1, lastValue.constData(), int(lastValue.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(nextPage, 2, lastId);
    }
    sqlite3_finalize(firstPage);
    sqlite3_finalize(nextPage);
    return sink > 0 ? rows : 0;
}

// CPU milliseconds the process (or, with CLOCK_THREAD_CPUTIME_ID, the calling thread alone) spends on
// one run of `ours` and of `bare`: the two run in turn, after one run each that warms the caches, so
// that a busy machine slows both alike; medians of `rounds`.
inline std::pair<double, double> cpuMillisSideBySide(int rounds, const std::function<void()>& ours,
                                                     const std::function<void()>& bare,
                                                     clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    const auto cpuMillis = [clock] {
        timespec t{};
        clock_gettime(clock, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const auto timed = [&](const std::function<void()>& op) {
        const double start = cpuMillis();
        op();
        return cpuMillis() - start;
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    ours();
    bare();
    std::vector<double> o, b;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(timed(ours));
        b.push_back(timed(bare));
    }
    return {median(o), median(b)};
}

// A CPU-time figure beside its bare counterpart, named by `bareName`.
inline void reportCpu(const char* name, const std::pair<double, double>& figures, const char* bareName) {
    std::printf("%-36s %8.2f ms/op   %s %8.2f ms/op   ratio %6.2f   (CPU time)\n", name, figures.first,
                bareName, figures.second, figures.first / figures.second);
}

inline void report(const char* name, double ours, double bare) {
    std::printf("%-36s %8.2f ms/op   bare SQLite %8.2f ms/op   ratio %6.2f\n", name, ours, bare, ours / bare);
}

} // namespace bench
