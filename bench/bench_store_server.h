#pragma once

#include <QString>
#include <QVector>

struct BenchSizes;

// The store's lookups on the PostgreSQL database HEMLUN_BENCH_PG names (filled once from the
// generated file at `sqlitePath`) beside libpq, then four workstations saving at once. Does nothing
// without HEMLUN_BENCH_PG; the exit status otherwise.
int benchOnServer(const QString& sqlitePath, const BenchSizes& sizes, const QVector<int>& picks);
