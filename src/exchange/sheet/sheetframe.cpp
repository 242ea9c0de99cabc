#include "exchange/sheet/sheetframe.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace sheet {

namespace {

const char kMagic[] = "HSHEET1\n";

// A cursor over the pending bytes; every read checks what is left, and a read past the end says
// so, so that a record still arriving is told from a malformed one.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : m_bytes(bytes) {}

    // A record's first line; never longer than a row head ("R 2000000 64"), so that bytes without
    // a newline are not searched again on every feed.
    enum class Line { Whole, Partial, TooLong };
    Line line(QByteArrayView* out) {
        constexpr qsizetype kMaxLine = 40;
        const QByteArrayView rest = QByteArrayView(m_bytes).sliced(m_pos);
        const qsizetype end = rest.first(std::min(rest.size(), kMaxLine + 1)).indexOf('\n');
        if (end < 0)
            return rest.size() > kMaxLine ? Line::TooLong : Line::Partial;
        *out = rest.first(end);
        m_pos += end + 1;
        return Line::Whole;
    }
    bool take(qsizetype n, QByteArrayView* out) {
        if (n < 0 || n > m_bytes.size() - m_pos)
            return false;
        *out = QByteArrayView(m_bytes).sliced(m_pos, n);
        m_pos += n;
        return true;
    }
    qsizetype position() const { return m_pos; }
    qsizetype left() const { return m_bytes.size() - m_pos; }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// What a cell's text takes on the heap once decoded: QString::fromUtf8 keeps room for one UTF-16
// unit per byte, plus the array header and the allocator's own word, in 16-byte steps.
qint64 cellBytes(qsizetype utf8Length) {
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

enum class RowScan { Whole, Partial, Malformed };

// Walks `count` cells: the kind and length up to the colon, then exactly that many bytes and a
// newline. Hands each to `take` when given.
RowScan readCells(Cursor& cursor, int count, const std::function<void(char, QByteArrayView)>& take) {
    for (int i = 0; i < count; ++i) {
        QByteArrayView head;
        if (!cursor.take(1, &head))
            return RowScan::Partial;
        if (!validKind(head.at(0)))
            return RowScan::Malformed;
        qsizetype length = 0;
        int digits = 0;
        while (true) {
            QByteArrayView c;
            if (!cursor.take(1, &c))
                return RowScan::Partial;
            if (c.at(0) == ':')
                break;
            if (c.at(0) < '0' || c.at(0) > '9' || ++digits > 10)
                return RowScan::Malformed;
            length = length * 10 + (c.at(0) - '0');
        }
        if (digits == 0)
            return RowScan::Malformed;
        QByteArrayView text, newline;
        if (!cursor.take(length, &text) || !cursor.take(1, &newline))
            return RowScan::Partial;
        if (newline != "\n")
            return RowScan::Malformed;
        if (take)
            take(head.at(0), text);
    }
    return RowScan::Whole;
}

} // namespace

FrameWriter::FrameWriter(FILE* out) : m_out(out) {}

void FrameWriter::begin() {
    std::fputs(kMagic, m_out);
}

void FrameWriter::row(int number, const QVector<Cell>& cells) {
    std::fprintf(m_out, "R %d %d\n", number, int(cells.size()));
    for (const Cell& cell : cells) {
        const QByteArray bytes = cell.text.toUtf8();
        std::fprintf(m_out, "%c%lld:", char(cell.kind), static_cast<long long>(bytes.size()));
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
        std::fputc('\n', m_out);
    }
    ++m_rows;
}

void FrameWriter::end() {
    std::fprintf(m_out, "END %d\n", m_rows);
    std::fflush(m_out);
}

FrameParser::FrameParser(const FrameLimits& limits) : m_limits(limits) {}

FrameParser::FrameParser(const FrameLimits& limits, RowHandler handler)
    : m_limits(limits), m_handler(std::move(handler)) {}

Status FrameParser::feed(QByteArrayView bytes) {
    if (!m_failure)
        return m_failure;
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
    Cursor cursor(m_pending);
    const auto keepRest = [this](qsizetype from) { m_pending.remove(0, from); };
    if (!m_started) {
        const qsizetype magic = qsizetype(sizeof kMagic) - 1;
        if (m_pending.size() < magic)
            return QByteArrayView(kMagic).startsWith(m_pending) ? Status::success() : malformed("no header");
        if (!m_pending.startsWith(kMagic))
            return malformed("no header");
        QByteArrayView skipped;
        cursor.take(magic, &skipped);
        m_started = true;
    }
    while (true) {
        const qsizetype recordStart = cursor.position();
        QByteArrayView line;
        if (const Cursor::Line read = cursor.line(&line); read != Cursor::Line::Whole) {
            if (read == Cursor::Line::TooLong)
                return malformed("row");
            keepRest(recordStart);
            return Status::success();
        }
        const QList<QByteArray> parts = line.toByteArray().split(' ');
        if (parts.size() == 2 && parts[0] == "END") {
            bool ok = false;
            if (parts[1].toInt(&ok) != m_rowCount || !ok || cursor.left() != 0)
                return malformed("row count");
            m_ended = true;
            m_pending.clear();
            return Status::success();
        }
        bool numberOk = false, countOk = false;
        const int number = parts.size() == 3 && parts[0] == "R" ? parts[1].toInt(&numberOk) : 0;
        const int count = numberOk ? parts[2].toInt(&countOk) : 0;
        if (!numberOk || !countOk || number <= m_previousNumber || count < 0)
            return malformed("row");
        if (m_rowCount >= m_limits.maxRows)
            return Status::failure(QStringLiteral("行数超过 %1 行").arg(m_limits.maxRows));

        // The whole row must be there before any cell is decoded, so a row arriving in many
        // pieces is decoded once.
        Cursor scan = cursor;
        if (const RowScan whole = readCells(scan, count, nullptr); whole != RowScan::Whole) {
            if (whole == RowScan::Malformed)
                return malformed("cell");
            keepRest(recordStart);
            return Status::success();
        }
        Row row;
        row.number = number;
        row.cells.reserve(std::min(count, m_limits.maxCells));
        qint64 bytes = kRowBytes;
        readCells(cursor, count, [&](char kind, QByteArrayView text) {
            if (row.cells.size() < m_limits.maxCells) {
                row.cells.append(Cell{Cell::Kind(kind), QString::fromUtf8(text)});
                bytes += cellBytes(text.size());
            }
        });
        m_previousNumber = number;
        ++m_rowCount;
        if (m_handler) {
            if (Status s = m_handler(row); !s) {
                m_handlerRefused = true;
                return s;
            }
            continue;
        }
        m_rowBytes += bytes;
        m_table.rows.append(std::move(row));
    }
}

Result<Table> FrameParser::finish() {
    if (!m_failure)
        return m_failure;
    if (!m_started)
        return malformed("no header");
    if (!m_ended)
        return malformed("no end");
    return std::move(m_table);
}

Result<Table> parseFrame(const QByteArray& bytes, const FrameLimits& limits) {
    FrameParser parser(limits);
    if (Status s = parser.feed(bytes); !s)
        return s;
    return parser.finish();
}

} // namespace sheet
