#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The rows of one worksheet as the sheet reader (hemlun-sheet) hands them over its stdout.
//
// The frame is plain bytes, little-endian, so that a reader that dies half-way is seen as such:
//   "HSHEET2\n"
//   'R' <row number: u32> <cell count: u16>     one per row holding at least one non-empty cell,
//     then per cell <kind: u8> <byte length: u32> <UTF-8 bytes>   kind E (empty), S (text),
//                                         N (number text), D (date yyyy-MM-dd), B (TRUE/FALSE)
//   'Z' <row count: u32>
// Row numbers are those the spreadsheet shows (1 is the heading row); rows without any value are
// left out, so a sheet formatted down to its last row costs nothing.
namespace sheet {

struct Cell {
    enum class Kind : char { Empty = 'E', Text = 'S', Number = 'N', Date = 'D', Boolean = 'B' };
    Kind kind = Kind::Empty;
    QString text;

    bool isEmpty() const { return kind == Kind::Empty; }
};

struct Row {
    int number = 0; // as the spreadsheet shows it, 1-based
    QVector<Cell> cells;
};

struct Table {
    QVector<Row> rows;
};

// A cell as the reader makes it: its UTF-8 bytes, kept in a buffer reused from row to row.
struct RawCell {
    Cell::Kind kind = Cell::Kind::Empty;
    std::string text;

    bool isEmpty() const { return kind == Cell::Kind::Empty; }
};

// A cell as it arrives: its UTF-8 bytes, valid only while the row's handler runs. Bulk readers
// take these rather than a QString per cell, which would cost more than the rest of the import.
struct CellBytes {
    Cell::Kind kind = Cell::Kind::Empty;
    std::string_view text;

    bool isEmpty() const { return kind == Cell::Kind::Empty; }
};

struct RowBytes {
    int number = 0;
    std::vector<CellBytes> cells;
};

// UTF-8 as text, a leading U+FEFF kept as the character it is (QString::fromUtf8 drops it as a
// byte-order mark).
QString textOfUtf8(QByteArrayView bytes);

// Writes the frame to a byte stream as rows arrive, through a buffer of its own.
class FrameWriter {
public:
    explicit FrameWriter(FILE* out);
    void begin();
    // The first `count` cells of `cells`.
    void row(int number, const std::vector<RawCell>& cells, size_t count);
    void end();

    // The frame's bytes of one row, as row() writes them.
    static void appendRow(std::string& out, int number, const std::vector<RawCell>& cells, size_t count);

private:
    void flushIfFull();

    FILE* m_out;
    std::string m_buffer;
    int m_rows = 0;
};

// Reads a frame as it arrives; anything short, malformed or over the limits is an error, never a
// shorter table. Only the rows read so far and the bytes of the row still arriving are kept, so
// a frame costs the memory of its table, which memoryBytes() tells.
struct FrameLimits {
    int maxRows = 2'000'000;
    int maxCells = 64;
};

// Takes each row as it is parsed, in place of keeping it; a failure stops the parse with it.
using RowHandler = std::function<Status(Row& row)>;
using RowBytesHandler = std::function<Status(const RowBytes& row)>;

class FrameParser {
public:
    explicit FrameParser(const FrameLimits& limits = {});
    // Hands each row to `handler` rather than keep it: the parse then holds one row at a time.
    FrameParser(const FrameLimits& limits, RowHandler handler);
    // The same with each row's cells as the frame's bytes, not decoded.
    FrameParser(const FrameLimits& limits, RowBytesHandler handler);
    // Takes the next bytes of the frame. A failure is final.
    Status feed(QByteArrayView bytes);
    // The table, once the whole frame and nothing after it has arrived (empty when rows went to a
    // handler).
    Result<Table> finish();
    // Whether the failure is the handler's own, not the frame's.
    bool handlerRefused() const { return m_handlerRefused; }
    // A close upper estimate of the heap the rows and the pending bytes take.
    qint64 memoryBytes() const { return m_rowBytes + m_pending.size(); }

private:
    Status parsePending();
    Status takeRow(); // m_bytes, to whichever handler or the table

    FrameLimits m_limits;
    QByteArray m_pending; // bytes after the last whole record
    Table m_table;
    Row m_row; // the row handed to the handler, its cells reused
    RowHandler m_handler;
    RowBytesHandler m_bytesHandler;
    RowBytes m_bytes; // the row as parsed, its views into m_pending
    bool m_handlerRefused = false;
    int m_rowCount = 0;
    qint64 m_rowBytes = 0;
    int m_previousNumber = 0;
    bool m_started = false;
    bool m_ended = false;
    Status m_failure;
};

Result<Table> parseFrame(const QByteArray& bytes, const FrameLimits& limits = {});

} // namespace sheet
