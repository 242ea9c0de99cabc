// Times the export of every invoice of the large database (100,000 invoices, 1,000,000 lines) to a
// workbook, beside reading the same rows bare on SQLite, the least any export does. Beside it, the
// least the workbook writer itself costs: the writer packing the same cells, held in memory, with
// no database at all.
// All in CPU time, the three taken in turn so that a busy machine slows them alike; medians.
// A second argument sets the number of invoices (a smaller database for a profiler).
#include "benchtiming.h"
#include "generator.h"

#include "exchange/invoiceexport.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

using Kind = WorkbookWriter::Kind;

const char* const kBareHeaders = "SELECT * FROM 主信息 ORDER BY 发票号 DESC, ID DESC";
const char* const kBareLines = "SELECT * FROM 开出商品明细 ORDER BY 发票号 DESC, ID";

double cpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every cell of both sheets as the writer takes it, read once: texts as UTF-8 in one block,
// numbers and dates (as yyyymmdd) in place.
struct MemorySheet {
    QList<WorkbookWriter::Column> columns;
    struct Cell {
        enum Type : quint8 { Empty, Text, Number, Date } type = Empty;
        quint32 length = 0; // of a text
        union {
            double number;
            quint64 offset; // of a text in `texts`
        };
    };
    std::vector<Cell> cells; // row after row
    QByteArray texts;
};

// The rows of `sql` without their first column (the row key), each value as its column's kind has
// it in the workbook.
MemorySheet readIntoMemory(sqlite3* db, const char* sql, const QList<WorkbookWriter::Column>& columns) {
    MemorySheet sheet;
    sheet.columns = columns;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns.size(); ++c) {
            MemorySheet::Cell cell;
            const int column = c + 1;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const int bytes = sqlite3_column_bytes(stmt, column);
            int y = 0, m = 0, d = 0;
            if (bytes == 0) {
                cell.type = MemorySheet::Cell::Empty;
            } else if (columns[c].kind == Kind::Number || columns[c].kind == Kind::Money) {
                cell.type = MemorySheet::Cell::Number;
                cell.number = sqlite3_column_double(stmt, column);
            } else if (columns[c].kind == Kind::Date && std::sscanf(text, "%d-%d-%d", &y, &m, &d) == 3) {
                cell.type = MemorySheet::Cell::Date;
                cell.number = y * 10000 + m * 100 + d;
            } else {
                cell.type = MemorySheet::Cell::Text;
                cell.offset = quint64(sheet.texts.size());
                cell.length = quint32(bytes);
                sheet.texts.append(text, bytes).append('\0');
            }
            sheet.cells.push_back(cell);
        }
    }
    sqlite3_finalize(stmt);
    return sheet;
}

// The two sheets written by the workbook writer alone, as the export sets them up.
void writeFromMemory(const std::vector<MemorySheet>& sheets, const QString& path) {
    WorkbookWriter writer(path);
    if (!writer.open())
        return;
    const QString names[] = {invoiceexport::kHeaderSheet, invoiceexport::kLineSheet};
    for (size_t s = 0; s < sheets.size(); ++s)
        writer.addSheet(names[s], sheets[s].columns);
    for (size_t s = 0; s < sheets.size(); ++s) {
        const MemorySheet& sheet = sheets[s];
        const size_t width = size_t(sheet.columns.size());
        QVector<WorkbookWriter::Cell> row;
        row.resize(qsizetype(width));
        for (size_t i = 0; i < sheet.cells.size(); ++i) {
            const MemorySheet::Cell& cell = sheet.cells[i];
            WorkbookWriter::Cell& out = row[int(i % width)];
            switch (cell.type) {
            case MemorySheet::Cell::Empty:
                out = std::monostate();
                break;
            case MemorySheet::Cell::Text:
                out = QString::fromUtf8(sheet.texts.constData() + cell.offset, cell.length);
                break;
            case MemorySheet::Cell::Number:
                out = cell.number;
                break;
            case MemorySheet::Cell::Date: {
                const int ymd = int(cell.number);
                out = QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
                break;
            }
            }
            if (i % width == width - 1)
                writer.writeRow(int(s), row);
        }
    }
    writer.commit();
}

// CPU milliseconds of one run of each operation: taken in turn, after one run each that warms the
// caches; medians of `rounds`.
std::vector<double> cpuMillisInTurn(int rounds, const std::vector<std::function<void()>>& ops) {
    for (const auto& op : ops)
        op();
    std::vector<std::vector<double>> times(ops.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < ops.size(); ++i) {
            const double start = cpuMillis();
            ops[i]();
            times[i].push_back(cpuMillis() - start);
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    BenchSizes sizes;
    if (argc > 2)
        sizes.invoices = QByteArray(argv[2]).toInt();
    const std::unique_ptr<BenchDatabase> bench = openBenchDatabase(argc, argv, sizes);
    if (!bench)
        return 1;
    std::printf("database: %s (%d invoices, %d lines)\n", qPrintable(bench->path), sizes.invoices,
                sizes.invoices * sizes.linesPerInvoice);
    const QString workbook = QDir(bench->folder).filePath(QStringLiteral("bench-export.xlsx"));
    const QString floorWorkbook = QDir(bench->folder).filePath(QStringLiteral("bench-export-floor.xlsx"));

    // The first export alone, so that the peak memory it reaches is its own.
    const long before = peakKilobytes();
    const Result<invoiceexport::Written> outcome =
        invoiceexport::write(*bench->db, InvoiceFilter(), InvoiceOrder(), workbook);
    const long after = peakKilobytes();
    if (!outcome) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.error()));
        return 1;
    }

    const std::vector<MemorySheet> cells = {
        readIntoMemory(bench->bare, kBareHeaders, invoiceexport::headerColumns()),
        readIntoMemory(bench->bare, kBareLines, invoiceexport::lineColumns())};
    bool exported = true;
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 3;
    const std::vector<double> ms = cpuMillisInTurn(
        rounds, {[&] {
                     exported =
                         exported &&
                         invoiceexport::write(*bench->db, InvoiceFilter(), InvoiceOrder(), workbook).ok();
                 },
                 [&] {
                     bench::readAll(bench->bare, kBareHeaders);
                     bench::readAll(bench->bare, kBareLines);
                 },
                 [&] { writeFromMemory(cells, floorWorkbook); }});
    if (!exported) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    bench::reportCpu("export every invoice to .xlsx", {ms[0], ms[1]}, "bare SQLite");
    std::printf("  %lld invoices, %lld lines, %.1f MB workbook; peak memory %.1f MB before, %.1f MB after\n",
                outcome->invoices, outcome->lines, double(QFileInfo(workbook).size()) / 1e6, before / 1024.0,
                after / 1024.0);
    bench::reportCpu("same cells from memory, the workbook writer", {ms[2], ms[1]}, "bare SQLite");
    std::printf("  the export beside the writer alone: ratio %.2f\n", ms[0] / ms[2]);
    return 0;
}
