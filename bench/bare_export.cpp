// The invoice workbook written with nothing but the sqlite3 C API and zlib: the same sheets, rows
// and cells as the program's export of every invoice, byte for byte in each sheet's XML, packed into
// a zip at zlib's fastest level. The bare side of bench_export: it shows what writing this
// workbook costs at the least, so the program's export can be set beside it.
//   bench_export_bare DATABASE OUTPUT.xlsx
#include <sqlite3.h>
#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Chooses how writeRow writes a cell: Date as a day serial with style 2, Number as a plain value,
// Money as a value with style 3, and Text as an inline string.
enum class Kind { Text, Number, Money, Date };
struct Column {
    const char* heading;
    Kind kind;
    double width;
};

// A zip written entry by entry, each entry deflated as it comes.
class Zip {
public:
    // A failed fopen leaves m_file null. Callers check ok() before any begin, because write passes
    // the handle straight to fwrite.
    explicit Zip(const char* path) : m_file(std::fopen(path, "wb")) {}
    ~Zip() {
        if (m_file)
            std::fclose(m_file);
    }
    bool ok() const { return m_file != nullptr; }

    // Each begin needs its matching end before the next begin, since m_entry, m_crc and m_stream
    // hold one entry at a time.
    void begin(const std::string& name) {
        m_entry = {name, uint32_t(m_offset), 0, 0, 0};
        m_crc = crc32(0, nullptr, 0);
        // Local header of 30 bytes: version needed 2.0, flag bit 3 so the CRC and sizes follow the
        // data in a descriptor and stay zero here, and method 8 (deflate).
        unsigned char header[30] = {'P', 'K', 3, 4, 20, 0, 8, 0, 8, 0};
        put16(header + 26, uint16_t(name.size()));
        write(header, 30);
        write(name.data(), name.size());
        m_stream = z_stream{};
        // Negative window bits give raw deflate without the zlib wrapper, which is what a zip
        // entry holds.
        deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    // Size and CRC count the uncompressed bytes; the compressed count grows in deflateSome.
    void add(const char* data, size_t size) {
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(size));
        m_entry.size += size;
        deflateSome(data, size, Z_NO_FLUSH);
    }
    void end() {
        deflateSome(nullptr, 0, Z_FINISH);
        deflateEnd(&m_stream);
        m_entry.crc = m_crc;
        // Data descriptor: signature, CRC-32, then the compressed and uncompressed sizes, 32 bits
        // each, little-endian.
        unsigned char descriptor[16] = {'P', 'K', 7, 8};
        put32(descriptor + 4, m_entry.crc);
        put32(descriptor + 8, uint32_t(m_entry.packed));
        put32(descriptor + 12, uint32_t(m_entry.size));
        write(descriptor, 16);
        m_entries.push_back(m_entry);
    }
    // Writes the central directory and the end record, once, after the last end. Without it,
    // readers find no entries.
    void finish() {
        const uint64_t start = m_offset;
        for (const Entry& e : m_entries) {
            // Repeats each entry's version, flag and method. CRC and sizes are filled here because
            // the local header left them zero, and offset 42 points back to the entry's local
            // header.
            unsigned char header[46] = {'P', 'K', 1, 2, 20, 0, 20, 0, 8, 0, 8, 0};
            put32(header + 16, e.crc);
            put32(header + 20, uint32_t(e.packed));
            put32(header + 24, uint32_t(e.size));
            put16(header + 28, uint16_t(e.name.size()));
            put32(header + 42, e.offset);
            write(header, 46);
            write(e.name.data(), e.name.size());
        }
        // End record: the entry count on this disk and in total, the directory's size, and where
        // it starts.
        unsigned char tail[22] = {'P', 'K', 5, 6};
        put16(tail + 8, uint16_t(m_entries.size()));
        put16(tail + 10, uint16_t(m_entries.size()));
        put32(tail + 12, uint32_t(m_offset - start));
        put32(tail + 16, uint32_t(start));
        write(tail, 22);
    }

private:
    struct Entry {
        std::string name;
        uint32_t offset;
        uint32_t crc;
        uint64_t packed;
        uint64_t size;
    };
    static void put16(unsigned char* p, uint16_t v) {
        p[0] = v & 0xFF;
        p[1] = v >> 8;
    }
    static void put32(unsigned char* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = (v >> (8 * i)) & 0xFF;
    }
    // Every byte passes through here, so m_offset stays the file position that begin and finish
    // record.
    void write(const void* data, size_t size) {
        std::fwrite(data, 1, size, m_file);
        m_offset += size;
    }
    // Feeds one chunk to deflate through a 64 KiB buffer. A full buffer means deflate may have
    // more to give, so the loop repeats until a pass leaves room.
    void deflateSome(const char* data, size_t size, int flush) {
        unsigned char out[1 << 16];
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = uInt(size);
        do {
            m_stream.next_out = out;
            m_stream.avail_out = sizeof out;
            deflate(&m_stream, flush);
            const size_t produced = sizeof out - m_stream.avail_out;
            write(out, produced);
            m_entry.packed += produced;
        } while (m_stream.avail_out == 0);
    }

    std::FILE* m_file;
    uint64_t m_offset = 0;
    z_stream m_stream{};
    uLong m_crc = 0;
    Entry m_entry;
    std::vector<Entry> m_entries;
};

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

void appendInteger(std::string& out, long long v) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// to_chars without a precision writes the shortest form that reads back to the same double.
void appendDouble(std::string& out, double v) {
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// Converts characters to the stored width. Each character counts as 7 pixels, plus 5 (or 12 pixels
// a character below 1); the result is rounded, then converted back and truncated to 1/256. For 12:
// 84 + 5 is 89 pixels, 89/7*256 = 3254.86 cuts to 3254, and 3254/256 = 12.7109375.
double fileWidth(double characters) {
    const int pixels = characters < 1 ? int(characters * 12 + 0.5) : int(characters * 7 + 0.5) + 5;
    return double(int(pixels / 7.0 * 256)) / 256;
}

// Zero-based column to letters in base 26 with no zero digit: 0 gives A, 25 gives Z, and 27 gives
// AB (n 28 yields B, then n 1 puts A in front).
std::string columnLetters(int column) {
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

// Whether a code point is white space at the ends of a text, which a reader keeps only when told.
bool isSpace(uint32_t c) {
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point a UTF-8 sequence starting at p encodes (the generated data is well formed).
uint32_t decode(const unsigned char* p) {
    // The lead byte picks the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four; each continuation byte adds six bits.
    if (p[0] < 0x80)
        return p[0];
    if (p[0] < 0xE0)
        return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    if (p[0] < 0xF0)
        return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
}

bool isHex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// UTF-8 text as XML character data: & < > escaped, control characters and an underscore that would
// start the _xHHHH_ form written in that form.
void appendText(std::string& out, const unsigned char* p, size_t n) {
    // Works byte by byte; the bytes of multibyte characters are all 0x80 or more and pass through
    // unchanged. "_x0041_" becomes "_x005F_x0041_", and byte 0x01 becomes "_x0001_".
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '_' && i + 7 <= n && p[i + 1] == 'x' && isHex(p[i + 2]) && isHex(p[i + 3]) &&
                 isHex(p[i + 4]) && isHex(p[i + 5]) && p[i + 6] == '_')
            out += "_x005F_";
        else if (c < 0x20 && c != '\t' && c != '\n') {
            char form[8];
            std::snprintf(form, sizeof form, "_x%04X_", c);
            out += form;
        } else
            out += char(c);
    }
}

// Buffers one sheet's XML before it reaches the zip; zip and columns are references, so both must
// outlive the Sheet.
struct Sheet {
    std::string xml;
    Zip& zip;
    const std::vector<Column>& columns;
    // Row 1 holds the headings, so data rows start at 2.
    long long row = 2;

    // Hands the buffer to the zip once it reaches 1 MiB, which keeps memory bounded on large
    // sheets; endSheet passes true to push out the remainder.
    void flush(bool always = false) {
        if (always || xml.size() >= (1u << 20)) {
            zip.add(xml.data(), xml.size());
            xml.clear();
        }
    }
};

// Starts the zip entry and writes everything before the first data row: a pane frozen under row 1,
// one col per column, and the heading row. It must run before any writeRow on the same Sheet.
void startSheet(Sheet& s, int index, const std::string& part) {
    s.zip.begin(part);
    s.xml += kXmlHead;
    s.xml += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetViews>"
             "<sheetView";
    if (index == 0)
        s.xml += " tabSelected=\"1\"";
    s.xml += " workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
             "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
             "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (size_t c = 0; c < s.columns.size(); ++c) {
        char width[40];
        std::snprintf(width, sizeof width, "%.12g", fileWidth(s.columns[c].width));
        s.xml += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
                 width + "\" customWidth=\"1\"/>";
    }
    s.xml += "</cols><sheetData><row r=\"1\">";
    // The headings are main's fixed strings and go in without appendText, in style 1.
    for (const Column& column : s.columns) {
        s.xml += "<c s=\"1\" t=\"inlineStr\"><is><t>";
        s.xml += column.heading;
        s.xml += "</t></is></c>";
    }
    s.xml += "</row>";
}

// The flush must come before end, because end finishes the deflate stream and writes the
// descriptor.
void endSheet(Sheet& s) {
    s.xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
             "footer=\"0.3\"/></worksheet>";
    s.flush(true);
    s.zip.end();
}

// Counts days with the year shifted to start in March, so a leap day falls last; each 400-year era
// holds 146097 days. Tracing the epoch: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 +
// 135080 - 719468 is 0.
int daysFromCivil(int y, int m, int d) { // days since 1970-01-01
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// One row of the statement as the sheet's cells.
void writeRow(Sheet& s, sqlite3_stmt* stmt) {
    s.xml += "<row r=\"";
    appendInteger(s.xml, s.row);
    s.xml += "\">";
    // Tracks whether the previous column produced a cell. After a skipped cell, the next written
    // cell needs an explicit r reference, since its position can no longer be taken from order.
    bool placed = true;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        // The type is read before sqlite3_column_text, which may convert the value; bytes is read
        // after it, so it counts the text form.
        const int type = sqlite3_column_type(stmt, int(c));
        const auto* text = sqlite3_column_text(stmt, int(c));
        const int bytes = sqlite3_column_bytes(stmt, int(c));
        // NULL and empty text write no cell at all.
        if (type == SQLITE_NULL || (type == SQLITE_TEXT && bytes == 0)) {
            placed = false;
            continue;
        }
        const Kind kind = s.columns[c].kind;
        s.xml += "<c";
        // On row 5 with column 2 empty, column 3 is written with r="D5", since columnLetters(3) is
        // D.
        if (!placed) {
            s.xml += " r=\"" + columnLetters(int(c));
            appendInteger(s.xml, s.row);
            s.xml += '"';
        }
        placed = true;
        // Only a 10-byte value is read as yyyy-MM-dd, with atoi at offsets 0, 5 and 8. A Date
        // value of any other length falls through to the text branch.
        if (kind == Kind::Date && bytes == 10) {
            const int y = std::atoi(reinterpret_cast<const char*>(text));
            const int m = std::atoi(reinterpret_cast<const char*>(text) + 5);
            const int d = std::atoi(reinterpret_cast<const char*>(text) + 8);
            // daysFromCivil(1899, 12, 30) is -25569, so the serial is the day count plus 25569.
            const int serial = daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30);
            s.xml += " s=\"2\"><v>";
            appendInteger(s.xml, serial);
            s.xml += "</v></c>";
        } else if (kind == Kind::Number || kind == Kind::Money) {
            // Integer storage is written exactly; any other storage class is read as a double.
            s.xml += kind == Kind::Money ? " s=\"3\"><v>" : "><v>";
            if (type == SQLITE_INTEGER)
                appendInteger(s.xml, sqlite3_column_int64(stmt, int(c)));
            else
                appendDouble(s.xml, sqlite3_column_double(stmt, int(c)));
            s.xml += "</v></c>";
        } else {
            // Checks the first code point and the last, found by stepping back over continuation
            // bytes (10xxxxxx). bytes is positive here, so text + bytes - 1 lies inside the value.
            const bool spaced = isSpace(decode(text)) || isSpace(decode([&] {
                                    const unsigned char* last = text + bytes - 1;
                                    while (last > text && (*last & 0xC0) == 0x80)
                                        --last;
                                    return last;
                                }()));
            // Text with white space at either end gets xml:space="preserve", so a reader keeps it.
            s.xml += spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
            appendText(s.xml, text, size_t(bytes));
            s.xml += "</t></is></c>";
        }
    }
    s.xml += "</row>";
    ++s.row;
    s.flush();
}

// Returns false when preparing fails (no entry is started then) or when stepping stops with an
// error; in the second case the sheet's entry is still closed.
bool writeSheet(sqlite3* db, Zip& zip, int index, const char* sql, const std::vector<Column>& columns) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return false;
    }
    // Aggregate initialisation leaves row at its default of 2.
    Sheet sheet{{}, zip, columns};
    startSheet(sheet, index, "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml");
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
        writeRow(sheet, stmt);
    endSheet(sheet);
    sqlite3_finalize(stmt);
    return step == SQLITE_DONE;
}

void writePart(Zip& zip, const std::string& name, const std::string& content) {
    zip.begin(name);
    zip.add(content.data(), content.size());
    zip.end();
}

} // namespace

// Exit codes: 1 for wrong arguments, 2 when the database cannot be opened or a sheet fails, 3 when
// the output cannot be created.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE OUTPUT.xlsx\n", argv[0]);
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;
    Zip zip(argv[2]);
    if (!zip.ok())
        return 3;
    const Kind T = Kind::Text, N = Kind::Number, M = Kind::Money, D = Kind::Date;
    const std::vector<Column> headers = {
        {"发票号", T, 12},   {"校验码", T, 24},   {"开票日期", D, 12}, {"地区代码", T, 12}, {"不含税总额", M, 16},
        {"总税额", M, 16},   {"总金额", M, 16},   {"销货ID", T, 8},    {"购货ID", T, 8},    {"版本号", T, 8},
        {"X_收款人", T, 10}, {"X_复核", T, 10},   {"X_开票人", T, 10}, {"X_备注1", T, 30},  {"X_备注2", T, 30},
        {"X_备注3", T, 30},  {"X_备注4", T, 30}};
    const std::vector<Column> lines = {{"发票号", T, 12},   {"商品名称", T, 24}, {"规格型号", T, 14},
                                       {"单位", T, 8},      {"数量", T, 10},     {"单价", N, 14},
                                       {"含税单价", N, 14}, {"金额", M, 16},     {"税率", N, 8},
                                       {"税额", M, 16},     {"含税总额", M, 16}};
    const std::vector<Column> cipher = {
        {"发票号", T, 12}, {"密码区1", T, 30}, {"密码区2", T, 30}, {"密码区3", T, 30}, {"密码区4", T, 30}};
    const std::vector<Column> buyers = {
        {"ID", N, 8}, {"G_名称", T, 30}, {"G_识别号", T, 22}, {"G_地址电话", T, 30}, {"G_开户行", T, 30}};
    const std::vector<Column> sellers = {{"ID", N, 8},          {"X_名称", T, 30},   {"X_识别号", T, 22},
                                         {"X_地址电话", T, 30}, {"X_开户行", T, 30}, {"X_收款人", T, 10},
                                         {"X_复核", T, 10},     {"X_开票人", T, 10}};
    // The five SELECTs run inside one read transaction, so every sheet sees the same database
    // state.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // && stops at the first sheet that fails, and later sheets are not written. Buyers and sellers
    // compare ID cast to text against the IDs held in 主信息.
    const bool ok =
        writeSheet(db, zip, 0,
                   "SELECT 发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,"
                   "X_复核,X_开票人,X_备注1,X_备注2,X_备注3,X_备注4 FROM 主信息 ORDER BY 发票号 DESC, ID DESC",
                   headers) &&
        writeSheet(db, zip, 1,
                   "SELECT L.发票号,L.商品名称,L.规格型号,L.单位,L.数量,L.单价,L.含税单价,L.金额,L.税率,L.税额,"
                   "L.含税总额 FROM 主信息 AS H JOIN 开出商品明细 AS L ON L.发票号 = H.发票号 "
                   "ORDER BY H.发票号 DESC, H.ID DESC, L.ID",
                   lines) &&
        writeSheet(db, zip, 2,
                   "SELECT L.发票号,L.密码区1,L.密码区2,L.密码区3,L.密码区4 FROM 主信息 AS H JOIN 密码区 AS L ON "
                   "L.发票号 = H.发票号 ORDER BY H.发票号 DESC, H.ID DESC",
                   cipher) &&
        writeSheet(db, zip, 3,
                   "SELECT ID,G_名称,G_识别号,G_地址电话,G_开户行 FROM 购货单位 WHERE CAST(ID AS TEXT) IN "
                   "(SELECT 购货ID FROM 主信息) ORDER BY ID",
                   buyers) &&
        writeSheet(db, zip, 4,
                   "SELECT ID,X_名称,X_识别号,X_地址电话,X_开户行,X_收款人,X_复核,X_开票人 FROM 销货单位 WHERE "
                   "CAST(ID AS TEXT) IN (SELECT 销货ID FROM 主信息) ORDER BY ID",
                   sellers);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!ok)
        return 2;
    // The workbook's other parts, as small as the program's.
    std::string sheets, relations, types;
    // Same order as writeSheet's indexes, so sheet N, rIdN and sheetN.xml line up.
    const char* names[] = {"主信息", "开出商品明细", "密码区", "购货单位", "销货单位"};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        sheets += std::string("<sheet name=\"") + names[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relations += "<Relationship Id=\"rId" + n +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet" + n + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    writePart(zip, "xl/workbook.xml",
              std::string(kXmlHead) +
                  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><bookViews>"
                  "<workbookView/></bookViews><sheets>" + sheets + "</sheets></workbook>");
    // rId1 to rId5 are the sheets, and rId6 names styles.xml.
    writePart(zip, "xl/_rels/workbook.xml.rels",
              std::string(kXmlHead) +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                  relations +
                  "<Relationship Id=\"rId6\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                  "Target=\"styles.xml\"/></Relationships>");
    writePart(zip, "[Content_Types].xml",
              std::string(kXmlHead) +
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" + types +
                  "</Types>");
    // Must come after every part's end; the Zip destructor then closes the file.
    zip.finish();
    return 0;
}
