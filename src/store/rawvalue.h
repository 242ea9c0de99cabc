#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// A column value as the engine holds it, read without any conversion: a text stays the engine's
// UTF-8 bytes, valid until the statement moves to its next row. For bulk readers (the invoice
// workbook) that write each value straight on, where a QString per value would cost more than the
// engine's own step.
struct RawValue {
    enum class Type { Null, Integer, Real, Text };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView text;
};

namespace sql {
class Query;
}

// One row of a statement as the engine holds it: its first `size` columns as RawValues.
class RawRow {
public:
    RawRow(const sql::Query& query, int size) : m_query(query), m_size(size) {}
    int size() const { return m_size; }
    RawValue at(int column) const;

private:
    const sql::Query& m_query;
    int m_size;
};
