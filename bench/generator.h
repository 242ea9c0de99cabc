#pragma once

#include <QString>
#include <memory>

class Database;
struct sqlite3;

// Fills a data folder with a large database for the benchmarks: invoices with their cipher rows and
// lines, buyers, sellers and goods. A folder already filled with the same sizes is reused.
struct BenchSizes {
    int invoices = 100000;
    int linesPerInvoice = 10;
    int buyers = 10000;
    int sellers = 10000;
    int goods = 5000;
};

// Returns the path of DataBase.mdb inside `folder`; an empty text (and a message on stderr) when it fails.
QString generateBenchDatabase(const QString& folder, const BenchSizes& sizes = BenchSizes());

// The invoice number of the n-th generated invoice (1-based).
QString benchInvoiceNumber(int n);

// What a benchmark works on: the generated database opened twice, by the program's store and bare
// on SQLite (read-only), in the folder given as the first argument or /tmp/hemlun-bench.
struct BenchDatabase {
    QString folder;
    QString path;
    std::shared_ptr<Database> db;
    sqlite3* bare = nullptr;
    ~BenchDatabase();
};

// Generates the database when needed and opens it; nullptr (and a message on stderr) on failure.
std::unique_ptr<BenchDatabase> openBenchDatabase(int argc, char* argv[],
                                                 const BenchSizes& sizes = BenchSizes());
