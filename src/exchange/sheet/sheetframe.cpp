/*
 * Turns the reader's rows into the frame's bytes and back. FrameWriter collects records in a
 * string and writes them to its FILE once 64 KiB have gathered; begin(), then row() for each row,
 * then end() must come in that order, and end() closes the frame with the row count. FrameParser
 * takes the bytes through feed() in pieces of any size and keeps whatever is not yet a whole
 * record in m_pending. It hands each whole row to takeRow(), which passes it to the bytes handler
 * or the row handler, or adds it to the table. The first failure is kept, and finish() reports it
 * or whether the frame ended.
 */
#include "exchange/sheet/sheetframe.h"

#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cstring>

namespace sheet {

namespace {

const char kMagic[] = "HSHEET2\n";
constexpr size_t kFlushAt = 64 * 1024;

// Writes the low byte first: 0x0102 in 2 bytes becomes 0x02, 0x01, and integerAt reads it back the
// same way.
void appendInteger(std::string& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

quint32 integerAt(const char* at, int bytes) {
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

// What a cell's text takes on the heap once decoded: QString::fromUtf8 keeps room for one UTF-16
// unit per byte, plus the array header and the allocator's own word, in 16-byte steps.
qint64 cellBytes(qsizetype utf8Length) {
    // For example, 10 bytes of UTF-8 give (16 + 22 + 8 + 15) / 16 * 16 = 48 bytes of text; empty
    // text takes no heap.
    const qint64 text = utf8Length == 0 ? 0 : (16 + 2 * (utf8Length + 1) + 8 + 15) / 16 * 16;
    return qint64(sizeof(Cell)) + text;
}

// A row, its cell array's header, and the room the table's row array keeps for growing.
constexpr qint64 kRowBytes = 2 * qint64(sizeof(Row)) + 32;

Status malformed(const char* what) {
    return Status::failure(QStringLiteral("读取程序的输出不完整（%1）").arg(QLatin1String(what)));
}

bool validKind(char c) {
    return c == 'E' || c == 'S' || c == 'N' || c == 'D' || c == 'B';
}

// The fixed bytes before a row's cells (tag, number, count) and before a cell's text (kind,
// length).
constexpr qsizetype kRowHead = 1 + 4 + 2;
constexpr qsizetype kCellHead = 1 + 4;

} // namespace

QString textOfUtf8(QByteArrayView bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    // Only text that starts with the byte-order mark goes through the decoder, whose
    // ConvertInitialBom flag keeps it as U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

FrameWriter::FrameWriter(FILE* out) : m_out(out) {
    // Leaves room for a flush's worth plus one more row of ordinary size, so the buffer seldom has
    // to grow.
    m_buffer.reserve(kFlushAt + 4096);
}

void FrameWriter::begin() {
    m_buffer += kMagic;
}

void FrameWriter::appendRow(std::string& out, int number, const std::vector<RawCell>& cells, size_t count) {
    out += 'R';
    appendInteger(out, quint32(number), 4);
    appendInteger(out, quint32(count), 2);
    for (size_t i = 0; i < count; ++i) {
        out += char(cells[i].kind);
        appendInteger(out, quint32(cells[i].text.size()), 4);
        out += cells[i].text;
    }
}

void FrameWriter::row(int number, const std::vector<RawCell>& cells, size_t count) {
    appendRow(m_buffer, number, cells, count);
    ++m_rows;
    flushIfFull();
}

void FrameWriter::flushIfFull() {
    if (m_buffer.size() < kFlushAt)
        return;
    std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
}

void FrameWriter::end() {
    m_buffer += 'Z';
    // This count must equal the rows the parser counted, or the parser rejects the frame.
    appendInteger(m_buffer, quint32(m_rows), 4);
    std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
    std::fflush(m_out);
}

FrameParser::FrameParser(const FrameLimits& limits) : m_limits(limits) {}

FrameParser::FrameParser(const FrameLimits& limits, RowHandler handler)
    : m_limits(limits), m_handler(std::move(handler)) {}

FrameParser::FrameParser(const FrameLimits& limits, RowBytesHandler handler)
    : m_limits(limits), m_bytesHandler(std::move(handler)) {}

Status FrameParser::feed(QByteArrayView bytes) {
    if (!m_failure)
        return m_failure;
    // Nothing may follow 'Z', but an empty feed after it is still accepted.
    if (m_ended) {
        if (!bytes.isEmpty())
            m_failure = malformed("row count");
        return m_failure;
    }
    m_pending.append(bytes);
    m_failure = parsePending();
    return m_failure;
}

// Takes every whole record from the pending bytes and keeps the rest for the next feed.
Status FrameParser::parsePending() {
    const char* data = m_pending.constData();
    const qsizetype size = m_pending.size();
    qsizetype at = 0;
    const auto keepRest = [this, &at] {
        m_pending.remove(0, at);
        return Status::success();
    };
    if (!m_started) {
        const qsizetype magic = qsizetype(sizeof kMagic) - 1;
        // With fewer than eight bytes so far, the parser waits as long as they begin the magic
        // (for example "HSH").
        if (size < magic)
            return QByteArrayView(kMagic).startsWith(m_pending) ? Status::success() : malformed("no header");
        if (!m_pending.startsWith(kMagic))
            return malformed("no header");
        at = magic;
        m_started = true;
    }
    while (at < size) {
        const char tag = data[at];
        if (tag == 'Z') {
            if (size - at < 5)
                return keepRest();
            // 'Z' must be the last five bytes fed and must carry the number of rows parsed;
            // anything after it in the same feed is malformed.
            if (integerAt(data + at + 1, 4) != quint32(m_rowCount) || size - at != 5)
                return malformed("row count");
            m_ended = true;
            m_pending.clear();
            return Status::success();
        }
        if (tag != 'R')
            return malformed("row");
        if (size - at < kRowHead)
            return keepRest();
        const quint32 number = integerAt(data + at + 1, 4);
        const int count = int(integerAt(data + at + 5, 2));
        // Row numbers must rise strictly and start above zero, because m_previousNumber starts at
        // 0. For example, rows 1, 3, 3 fail at the second 3.
        if (number > quint32(INT_MAX) || int(number) <= m_previousNumber)
            return malformed("row");
        if (m_rowCount >= m_limits.maxRows)
            return Status::failure(QStringLiteral("行数超过 %1 行").arg(m_limits.maxRows));

        // The whole row must be there before any cell is decoded, so a row arriving in many
        // pieces is decoded once.
        qsizetype end = at + kRowHead;
        // Only heads and lengths are walked here, with no decoding; if any cell is incomplete,
        // `at` is left unchanged and the row is parsed again from its start once more bytes
        // arrive.
        for (int i = 0; i < count; ++i) {
            if (size - end < kCellHead)
                return keepRest();
            if (!validKind(data[end]))
                return malformed("cell");
            const quint32 length = integerAt(data + end + 1, 4);
            if (quint64(size - end - kCellHead) < length)
                return keepRest();
            end += kCellHead + qsizetype(length);
        }
        m_bytes.number = int(number);
        // Cells beyond maxCells are stepped over and dropped: a row of 70 cells under the default
        // 64 loses its last six.
        const int kept = std::min(count, m_limits.maxCells);
        m_bytes.cells.resize(size_t(kept));
        qsizetype cell = at + kRowHead;
        for (int i = 0; i < count; ++i) {
            const quint32 length = integerAt(data + cell + 1, 4);
            if (i < kept)
                m_bytes.cells[size_t(i)] = {Cell::Kind(data[cell]), std::string_view(data + cell + kCellHead, length)};
            cell += kCellHead + qsizetype(length);
        }
        at = end;
        m_previousNumber = int(number);
        ++m_rowCount;
        // m_bytes holds views into m_pending, which keepRest trims only after the handler has
        // returned, so the views stay valid while the handler runs.
        if (Status s = takeRow(); !s)
            return s;
    }
    return keepRest();
}

Status FrameParser::takeRow() {
    Status taken;
    if (m_bytesHandler) {
        taken = m_bytesHandler(m_bytes);
    } else {
        // With a row handler, the same Row is refilled for every row; with no handler at all, each
        // row is appended to the table.
        Row& row = m_handler ? m_row : m_table.rows.emplace_back();
        row.number = m_bytes.number;
        row.cells.resize(qsizetype(m_bytes.cells.size()));
        qint64 bytes = kRowBytes;
        for (size_t i = 0; i < m_bytes.cells.size(); ++i) {
            const CellBytes& from = m_bytes.cells[i];
            row.cells[qsizetype(i)].kind = from.kind;
            row.cells[qsizetype(i)].text = textOfUtf8(QByteArrayView(from.text.data(), qsizetype(from.text.size())));
            bytes += cellBytes(qsizetype(from.text.size()));
        }
        // Only rows kept in the table add to m_rowBytes, which memoryBytes() reports.
        if (!m_handler) {
            m_rowBytes += bytes;
            return Status::success();
        }
        taken = m_handler(row);
    }
    // Lets streaming callers tell the handler's own refusal apart from a malformed frame.
    m_handlerRefused = !taken;
    return taken;
}

Result<Table> FrameParser::finish() {
    if (!m_failure)
        return m_failure;
    if (!m_started)
        return malformed("no header");
    if (!m_ended)
        return malformed("no end");
    // The table is empty when the rows went to a handler.
    return std::move(m_table);
}

Result<Table> parseFrame(const QByteArray& bytes, const FrameLimits& limits) {
    // Feeds the whole frame at once, so a frame that is cut short fails in finish() rather than in
    // feed().
    FrameParser parser(limits);
    if (Status s = parser.feed(bytes); !s)
        return s;
    return parser.finish();
}

} // namespace sheet
