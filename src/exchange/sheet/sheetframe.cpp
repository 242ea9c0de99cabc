#include "exchange/sheet/sheetframe.h"

#include <cstdio>

namespace sheet {

namespace {

const char kMagic[] = "HSHEET1\n";

// A cursor over the frame's bytes; every read checks what is left.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : m_bytes(bytes) {}

    bool line(QByteArray* out) {
        const qsizetype end = m_bytes.indexOf('\n', m_pos);
        if (end < 0)
            return false;
        *out = m_bytes.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        return true;
    }
    bool take(qsizetype n, QByteArray* out) {
        if (n < 0 || n > m_bytes.size() - m_pos)
            return false;
        *out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

Status malformed(const char* what) {
    return Status::failure(QStringLiteral("读取程序的输出不完整（%1）").arg(QLatin1String(what)));
}

bool validKind(char c) {
    return c == 'E' || c == 'S' || c == 'N' || c == 'D' || c == 'B';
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

Result<Table> parseFrame(const QByteArray& bytes, const FrameLimits& limits) {
    if (!bytes.startsWith(kMagic))
        return malformed("no header");
    Cursor cursor(bytes);
    QByteArray line;
    cursor.line(&line);

    Table table;
    int previousNumber = 0;
    while (true) {
        if (!cursor.line(&line))
            return malformed("no end");
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "END") {
            bool ok = false;
            if (parts[1].toInt(&ok) != table.rows.size() || !ok || !cursor.atEnd())
                return malformed("row count");
            return table;
        }
        bool numberOk = false, countOk = false;
        const int number = parts.size() == 3 && parts[0] == "R" ? parts[1].toInt(&numberOk) : 0;
        const int count = numberOk ? parts[2].toInt(&countOk) : 0;
        if (!numberOk || !countOk || number <= previousNumber || count < 0)
            return malformed("row");
        if (table.rows.size() >= limits.maxRows)
            return Status::failure(QStringLiteral("行数超过 %1 行").arg(limits.maxRows));
        previousNumber = number;

        Row row;
        row.number = number;
        for (int i = 0; i < count; ++i) {
            QByteArray head;
            // The kind and length up to the colon, then exactly that many bytes and a newline.
            if (!cursor.take(1, &head) || !validKind(head.at(0)))
                return malformed("cell kind");
            qsizetype length = 0;
            QByteArray digit;
            int digits = 0;
            while (cursor.take(1, &digit) && digit.at(0) >= '0' && digit.at(0) <= '9' && digits < 10) {
                length = length * 10 + (digit.at(0) - '0');
                ++digits;
            }
            if (digits == 0 || digit != ":")
                return malformed("cell length");
            QByteArray text, newline;
            if (!cursor.take(length, &text) || !cursor.take(1, &newline) || newline != "\n")
                return malformed("cell text");
            if (i < limits.maxCells)
                row.cells.append(Cell{Cell::Kind(head.at(0)), QString::fromUtf8(text)});
        }
        table.rows.append(std::move(row));
    }
}

} // namespace sheet
