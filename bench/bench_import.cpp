// Imports the workbook the invoice export writes: every invoice of a generated database of 10,000
// invoices (100,000 lines), and of the large one (100,000 invoices, 1,000,000 lines), each into an
// empty database. Beside it the bare side does the same work to the same rows with the plainest
// means: the package's central directory and each sheet inflated by zlib as a stream, a scan of the
// sheet XML for its cells, and the cells bound as text to one prepared sqlite3 INSERT per table in
// one transaction: the buyers and sellers first (each looked for by name and number, inserted when
// new), the invoices with their party keys rewritten to the keys here, their lines and cipher areas.
// Each side runs as a process of its own (this program, started again), so its CPU time counts the
// program's sheet reader too and its peak memory is its own; the sides run in turn, medians of three.
#include "generator.h"

#include "exchange/importer.h"
#include "exchange/invoiceexport.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// ---- The bare side: plain C on zlib and sqlite3. ----

struct ZipEntry {
    std::string name;
    unsigned method = 0;
    unsigned long compressed = 0;
    unsigned long localHeader = 0;
};

unsigned read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
unsigned long read32(const unsigned char* p) {
    return read16(p) | (static_cast<unsigned long>(read16(p + 2)) << 16);
}

// The entries of the package, from its central directory.
std::vector<ZipEntry> zipEntries(FILE* f) {
    std::vector<ZipEntry> entries;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    const long tail = std::min(size, 65557L);
    std::vector<unsigned char> end(tail);
    fseek(f, size - tail, SEEK_SET);
    if (fread(end.data(), 1, tail, f) != size_t(tail))
        return entries;
    long at = tail - 22;
    while (at >= 0 && read32(&end[at]) != 0x06054b50)
        --at;
    if (at < 0)
        return entries;
    const unsigned count = read16(&end[at + 10]);
    const unsigned long dirSize = read32(&end[at + 12]);
    const unsigned long dirOffset = read32(&end[at + 16]);
    std::vector<unsigned char> dir(dirSize);
    fseek(f, long(dirOffset), SEEK_SET);
    if (fread(dir.data(), 1, dirSize, f) != dirSize)
        return entries;
    for (unsigned long p = 0, i = 0; i < count && p + 46 <= dirSize; ++i) {
        const unsigned nameLength = read16(&dir[p + 28]);
        ZipEntry e;
        e.method = read16(&dir[p + 10]);
        e.compressed = read32(&dir[p + 20]);
        e.localHeader = read32(&dir[p + 42]);
        e.name.assign(reinterpret_cast<const char*>(&dir[p + 46]), nameLength);
        entries.push_back(e);
        p += 46 + nameLength + read16(&dir[p + 30]) + read16(&dir[p + 32]);
    }
    return entries;
}

// Inflates one entry as a stream, handing the XML on in pieces that end after a whole </row>.
template <typename Rows> bool inflateEntry(FILE* f, const ZipEntry& e, Rows rows) {
    unsigned char local[30];
    fseek(f, long(e.localHeader), SEEK_SET);
    if (fread(local, 1, 30, f) != 30 || e.method != 8)
        return false;
    fseek(f, long(read16(local + 26) + read16(local + 28)), SEEK_CUR);
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    std::vector<unsigned char> in(1 << 16);
    std::string out;
    unsigned long left = e.compressed;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const size_t n = fread(in.data(), 1, std::min<unsigned long>(left, in.size()), f);
            if (n == 0)
                break;
            left -= n;
            z.next_in = in.data();
            z.avail_in = unsigned(n);
        }
        const size_t kept = out.size();
        out.resize(kept + (1 << 18));
        z.next_out = reinterpret_cast<unsigned char*>(&out[kept]);
        z.avail_out = 1 << 18;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.resize(kept + (1 << 18) - z.avail_out);
        const size_t last = out.rfind("</row>");
        if (last != std::string::npos) {
            rows(out.data(), last + 6);
            out.erase(0, last + 6);
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// yyyy-mm-dd of an Excel day number (1900 system, past February 1900).
void dateText(long serial, char (&out)[64]) {
    long z = serial - 25569 + 719468; // days since 1970-01-01, shifted to 0000-03-01
    const long era = z / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", yoe + era * 400 + (m <= 2), m, d);
}

// Text of an element with the five XML entities decoded.
void unescape(const char* from, const char* to, std::string& out) {
    out.clear();
    for (const char* p = from; p < to; ++p) {
        if (*p != '&') {
            out += *p;
            continue;
        }
        static const struct { const char* entity; char c; } entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool known = false;
        for (const auto& e : entities) {
            const size_t n = std::strlen(e.entity);
            if (size_t(to - p) >= n && std::memcmp(p, e.entity, n) == 0) {
                out += e.c;
                p += n - 1;
                known = true;
                break;
            }
        }
        if (!known)
            out += '&';
    }
}

// The rows of one sheet from its second row on, each cell by position handed to `take`; the date
// column as yyyy-mm-dd.
template <typename Take> long forEachRow(FILE* f, const ZipEntry& e, int columns, int dateColumn, Take take) {
    long rows = 0;
    std::vector<std::string> cells(columns);
    std::string text;
    inflateEntry(f, e, [&](const char* xml, size_t size) {
        const char* end = xml + size;
        for (const char* row = std::strstr(xml, "<row"); row && row < end; row = std::strstr(row, "<row")) {
            const char* rowEnd = std::strstr(row, "</row>");
            const char* r = std::strstr(row, " r=\"");
            const bool heading = r && r < rowEnd && std::strncmp(r + 4, "1\"", 2) == 0;
            for (std::string& c : cells)
                c.clear();
            int column = -1;
            for (const char* c = std::strstr(row, "<c"); c && c < rowEnd; c = std::strstr(c + 2, "<c")) {
                const char* close = std::strchr(c, '>');
                const char* ref = std::strstr(c, " r=\"");
                if (ref && ref < close) {
                    int letters = 0;
                    for (const char* p = ref + 4; *p >= 'A' && *p <= 'Z'; ++p)
                        letters = letters * 26 + (*p - 'A' + 1);
                    column = letters - 1;
                } else {
                    ++column;
                }
                const char* cellEnd = std::strstr(c, "</c>");
                if (column >= columns || !cellEnd || close[-1] == '/')
                    continue;
                const char* v = std::strstr(close, "<v>");
                const char* t = std::strstr(close, "<t");
                if (v && v < cellEnd) {
                    unescape(v + 3, std::strstr(v, "</v>"), cells[column]);
                    if (column == dateColumn) {
                        char date[64];
                        dateText(std::atol(cells[column].c_str()), date);
                        cells[column] = date;
                    }
                } else if (t && t < cellEnd) {
                    const char* from = std::strchr(t, '>') + 1;
                    unescape(from, std::strstr(from, "</t>"), cells[column]);
                }
            }
            if (!heading) {
                take(cells);
                ++rows;
            }
            row = rowEnd;
        }
    });
    return rows;
}

// Each cell bound by position (from `first` on) to the statement, run once.
void bindAndRun(sqlite3_stmt* stmt, const std::vector<std::string>& cells, size_t first = 0) {
    for (size_t i = first; i < cells.size(); ++i)
        sqlite3_bind_text(stmt, int(i - first + 1), cells[i].data(), int(cells[i].size()), SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
}

// The rows of a sheet inserted as they are.
long insertSheet(FILE* f, const ZipEntry& e, sqlite3_stmt* insert, int columns, int dateColumn) {
    return forEachRow(f, e, columns, dateColumn, [&](std::vector<std::string>& cells) { bindAndRun(insert, cells); });
}

// The parties of a sheet (the key the invoices name each by, then its columns): each the one stored
// with the same name and number, or inserted; `keys` maps the workbook's key to the key here.
long insertParties(sqlite3* db, FILE* f, const ZipEntry& e, const char* table, const char* name, const char* number,
                   const char* insert, int columns, std::map<std::string, std::string>& keys) {
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* add = nullptr;
    const std::string findSql = std::string("SELECT ID FROM ") + table + " WHERE COALESCE(" + name + ", '') = ? AND " +
                                "COALESCE(" + number + ", '') = ? ORDER BY ID LIMIT 1";
    sqlite3_prepare_v2(db, findSql.c_str(), -1, &find, nullptr);
    sqlite3_prepare_v2(db, insert, -1, &add, nullptr);
    const long rows = forEachRow(f, e, columns, -1, [&](std::vector<std::string>& cells) {
        sqlite3_bind_text(find, 1, cells[1].data(), int(cells[1].size()), SQLITE_STATIC);
        sqlite3_bind_text(find, 2, cells[2].data(), int(cells[2].size()), SQLITE_STATIC);
        sqlite3_int64 id = 0;
        if (sqlite3_step(find) == SQLITE_ROW)
            id = sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
        if (id == 0) {
            bindAndRun(add, cells, 1);
            id = sqlite3_last_insert_rowid(db);
        }
        keys[cells[0]] = std::to_string(id);
    });
    sqlite3_finalize(find);
    sqlite3_finalize(add);
    return rows;
}

int bareImport(const char* workbook, const char* database) {
    FILE* f = std::fopen(workbook, "rb");
    if (!f)
        return 1;
    const std::vector<ZipEntry> entries = zipEntries(f);
    sqlite3* db = nullptr;
    sqlite3_open(database, &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* headers = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO 主信息(发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,"
                       "版本号,X_收款人,X_复核,X_开票人,X_备注1,X_备注2,X_备注3,X_备注4) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &headers, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO 开出商品明细(发票号,商品名称,规格型号,单位,数量,单价,含税单价,金额,税率,税额,"
                       "含税总额) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &lines, nullptr);
    sqlite3_stmt* ciphers = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 密码区(发票号,密码区1,密码区2,密码区3,密码区4) VALUES(?,?,?,?,?)", -1, &ciphers,
                       nullptr);
    // The parties first, so that the invoices' keys are rewritten as they come.
    const auto entry = [&](const char* name) -> const ZipEntry* {
        for (const ZipEntry& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    };
    std::map<std::string, std::string> buyerKeys, sellerKeys;
    long written = 0;
    if (const ZipEntry* e = entry("xl/worksheets/sheet4.xml"))
        written += insertParties(db, f, *e, "购货单位", "G_名称", "G_识别号",
                                 "INSERT INTO 购货单位(G_名称,G_识别号,G_地址电话,G_开户行) VALUES(?,?,?,?)", 5, buyerKeys);
    if (const ZipEntry* e = entry("xl/worksheets/sheet5.xml"))
        written += insertParties(db, f, *e, "销货单位", "X_名称", "X_识别号",
                                 "INSERT INTO 销货单位(X_名称,X_识别号,X_地址电话,X_开户行,X_收款人,X_复核,X_开票人) "
                                 "VALUES(?,?,?,?,?,?,?)",
                                 8, sellerKeys);
    if (const ZipEntry* e = entry("xl/worksheets/sheet1.xml"))
        written += forEachRow(f, *e, 17, 2, [&](std::vector<std::string>& cells) {
            for (const auto& [column, keys] : {std::pair{7, &sellerKeys}, std::pair{8, &buyerKeys}})
                if (const auto here = keys->find(cells[column]); here != keys->end())
                    cells[column] = here->second;
            bindAndRun(headers, cells);
        });
    if (const ZipEntry* e = entry("xl/worksheets/sheet2.xml"))
        written += insertSheet(f, *e, lines, 11, -1);
    if (const ZipEntry* e = entry("xl/worksheets/sheet3.xml"))
        written += insertSheet(f, *e, ciphers, 5, -1);
    sqlite3_finalize(headers);
    sqlite3_finalize(lines);
    sqlite3_finalize(ciphers);
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::fclose(f);
    return rc == SQLITE_OK && written > 0 ? 0 : 1;
}

// ---- The program's side and the measuring. ----

int ourImport(const QString& workbook, const QString& database) {
    const auto db = Database::open(ConnectionDescription::sqliteFile(database), Database::Creation::Never);
    if (!db)
        return 1;
    sheet::ReaderOptions reader;
    reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    const Result<exchange::ImportCounts> counts =
        exchange::importWorkbook(**db, exchange::ImportKind::Invoices, workbook, reader);
    if (!counts)
        std::fprintf(stderr, "%s\n", qPrintable(counts.error()));
    return counts ? 0 : 1;
}

// An empty database of ours, made before the clock starts.
QString emptyDatabase(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    Database::open(ConnectionDescription::sqliteFile(path));
    return path;
}

struct Run {
    double cpuMillis = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// This program started again as one side; its CPU time and peak memory with its children's.
Run runSide(const char* side, const QString& workbook, const QString& database) {
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray book = workbook.toLocal8Bit();
    const QByteArray db = database.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        execl(self.constData(), self.constData(), side, book.constData(), db.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.cpuMillis = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The export's workbook of every invoice of the database in `folder`, made once per build of the
// bench (an older one may hold fewer sheets than the export now writes).
QString exportedWorkbook(const QString& folder, const BenchSizes& sizes) {
    const QString path = QDir(folder).filePath(QStringLiteral("exported.xlsx"));
    const QString database = generateBenchDatabase(folder, sizes);
    if (database.isEmpty())
        return QString();
    const QFileInfo made(path);
    if (made.exists() && made.lastModified() > QFileInfo(QCoreApplication::applicationFilePath()).lastModified())
        return path;
    const auto db = Database::open(ConnectionDescription::sqliteFile(database));
    if (!db || !invoiceexport::write(**db, InvoiceFilter(), InvoiceOrder(), path))
        return QString();
    return path;
}

void compare(const char* name, const QString& folder, const BenchSizes& sizes) {
    const QString workbook = exportedWorkbook(folder, sizes);
    if (workbook.isEmpty()) {
        std::printf("%s: no workbook\n", name);
        return;
    }
    std::vector<double> ours, bare, oursMemory, bareMemory;
    for (int round = 0; round < 3; ++round) {
        const Run o = runSide("--ours", workbook, emptyDatabase(folder, QStringLiteral("import-ours.mdb")));
        const Run b = runSide("--bare", workbook, emptyDatabase(folder, QStringLiteral("import-bare.mdb")));
        if (!o.ok || !b.ok) {
            std::printf("%s: %s failed\n", name, o.ok ? "bare side" : "import");
            return;
        }
        ours.push_back(o.cpuMillis);
        bare.push_back(b.cpuMillis);
        oursMemory.push_back(double(o.peakKilobytes));
        bareMemory.push_back(double(b.peakKilobytes));
    }
    std::printf("%-36s %9.0f ms   bare C %9.0f ms   ratio %5.2f   (CPU time)\n", name, median(ours), median(bare),
                median(ours) / median(bare));
    std::printf("%-36s %9.1f MB   bare C %9.1f MB   ratio %5.2f   (peak memory of the larger process)\n", "",
                median(oursMemory) / 1024, median(bareMemory) / 1024, median(oursMemory) / median(bareMemory));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return bareImport(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0)
        return ourImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    BenchSizes small;
    small.invoices = 10'000;
    small.buyers = 1'000;
    small.sellers = 1'000;
    small.goods = 500;
    compare("import 10,000 invoices", QStringLiteral("/tmp/hemlun-bench-import-10k"), small);
    if (argc < 2 || std::strcmp(argv[1], "--small") != 0)
        compare("import 100,000 invoices", QStringLiteral("/tmp/hemlun-bench-import-100k"), BenchSizes());
    return 0;
}
