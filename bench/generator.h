#pragma once

#include <QString>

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
