#pragma once

// What the window benchmarks share: timing an operation, reading a statement bare on SQLite, and
// printing a figure beside its bare counterpart.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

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

inline void report(const char* name, double ours, double bare) {
    std::printf("%-36s %8.2f ms/op   bare SQLite %8.2f ms/op   ratio %6.2f\n", name, ours, bare, ours / bare);
}

} // namespace bench
