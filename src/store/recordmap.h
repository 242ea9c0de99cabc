#pragma once

#include "base/datetext.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <initializer_list>
#include <optional>

// A record's fields described once: for each, the column that stores it (name, type, role) and the
// member it fills. The table's columns, the SELECT and INSERT column lists, the reader, the values a
// writer binds, the names a list sorts by and the keys a print job fills all come from this one
// description, so no reader or writer keeps a column's position by hand.
namespace records {

// One field: its column, and how its member is read from a result column and bound for a write.
// A field without a member (the 发票号 a cipher row is filed under) reads nothing and is bound by
// the store that owns it.
template <typename Record> struct Field {
    tables::Column column;
    void (*read)(Record&, const sql::Query&, int column) = nullptr;
    QVariant (*value)(const Record&) = nullptr;
};

namespace detail {

template <typename T> struct MemberOf;
template <typename C, typename T> struct MemberOf<T C::*> {
    using Owner = C;
    using Type = T;
};
template <auto M> using Owner = typename MemberOf<decltype(M)>::Owner;

// How a member of each type is read from a column and bound: text as the windows show it (Null is
// empty), keys as integers, days and moments as ISO text.
inline void assign(QString& to, const QVariant& v) {
    to = sql::text(v);
}
inline void assign(qint64& to, const QVariant& v) {
    to = v.toLongLong();
}
inline void assign(double& to, const QVariant& v) {
    to = v.toDouble();
}
// A flag is stored as the text "1" (set) or "0".
inline void assign(bool& to, const QVariant& v) {
    to = sql::text(v).trimmed() == QLatin1String("1");
}
inline void assign(QDate& to, const QVariant& v) {
    to = QDate::fromString(sql::text(v), Qt::ISODate);
}
inline void assign(QDateTime& to, const QVariant& v) {
    to = QDateTime::fromString(sql::text(v), Qt::ISODate);
}
inline QVariant bound(const QString& v) {
    return v;
}
inline QVariant bound(qint64 v) {
    return v;
}
inline QVariant bound(double v) {
    return v;
}
inline QVariant bound(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
inline QVariant bound(const QDate& v) {
    return v.toString(Qt::ISODate);
}
inline QVariant bound(const QDateTime& v) {
    return v.toString(Qt::ISODate);
}

template <auto M> void readMember(Owner<M>& r, const sql::Query& q, int column) {
    assign(r.*M, q.value(column));
}
template <auto M> QVariant memberValue(const Owner<M>& r) {
    return bound(r.*M);
}
template <auto M, int I> void readElement(Owner<M>& r, const sql::Query& q, int column) {
    assign((r.*M)[I], q.value(column));
}
template <auto M, int I> QVariant elementValue(const Owner<M>& r) {
    return bound((r.*M)[I]);
}

} // namespace detail

// The field makers: the member (or an element of an array member) and its column.
template <auto M> Field<detail::Owner<M>> field(tables::Column column) {
    return {std::move(column), &detail::readMember<M>, &detail::memberValue<M>};
}
template <auto M> Field<detail::Owner<M>> key() {
    return field<M>({QStringLiteral("ID"), tables::Type::Key});
}
template <auto M> Field<detail::Owner<M>> text(const QString& name, tables::Role role = tables::Role::Plain) {
    return field<M>({name, tables::Type::Text, role});
}
template <auto M>
Field<detail::Owner<M>> number(const QString& name, tables::Role role = tables::Role::Plain) {
    return field<M>({name, tables::Type::Number, role});
}
// A day written as the operator typed it, stored as yyyy-MM-dd whenever it can be read, so that a
// date range finds it.
template <auto M> Field<detail::Owner<M>> date(const QString& name) {
    return {{name, tables::Type::Text, tables::Role::Date},
            &detail::readMember<M>,
            [](const detail::Owner<M>& r) { return QVariant(hemlun::storedInvoiceDate(r.*M)); }};
}
template <auto M, int I> Field<detail::Owner<M>> textAt(const QString& name) {
    return {{name, tables::Type::Text}, &detail::readElement<M, I>, &detail::elementValue<M, I>};
}
template <auto M> Field<detail::Owner<M>> rowVersion(int sinceVersion) {
    return {{tables::kRowVersion, tables::Type::RowVersion, tables::Role::Plain, false, QStringLiteral("0"),
             sinceVersion},
            &detail::readMember<M>,
            &detail::memberValue<M>};
}
// A column stored beside the record that no member holds.
template <typename Record> Field<Record> unmapped(tables::Column column) {
    return {std::move(column)};
}

template <typename Record> class Mapping {
public:
    Mapping(std::initializer_list<Field<Record>> fields) : m_fields(fields) {}
    explicit Mapping(QVector<Field<Record>> fields) : m_fields(std::move(fields)) {}

    const QVector<Field<Record>>& fields() const { return m_fields; }
    int size() const { return int(m_fields.size()); }

    // The columns as the table describes them, in stored order.
    QVector<tables::Column> columns() const {
        QVector<tables::Column> all;
        all.reserve(m_fields.size());
        for (const Field<Record>& f : m_fields)
            all.append(f.column);
        return all;
    }

    // The column names joined by commas, as a SELECT lists them; each taken from `alias` when given.
    QString list(const QString& alias = QString()) const {
        QStringList names;
        for (const Field<Record>& f : m_fields)
            names << (alias.isEmpty() ? f.column.name : alias + QLatin1Char('.') + f.column.name);
        return names.join(QLatin1Char(','));
    }

    // The record from the columns `first` on of the current row of a SELECT that named list().
    Record read(const sql::Query& q, int first = 0) const {
        Record r;
        for (int i = 0; i < int(m_fields.size()); ++i) {
            if (const auto read = m_fields[i].read)
                read(r, q, first + i);
        }
        return r;
    }

    // The values a writer binds, in stored order: every mapped field, without the row key and the
    // row version unless withKey (a row put back under its own key), as tables::insertStatement
    // lists the columns.
    QVariantList values(const Record& r, bool withKey = false) const {
        QVariantList all;
        for (const Field<Record>& f : m_fields) {
            if (f.value && (withKey || !f.column.isBookkeeping()))
                all << f.value(r);
        }
        return all;
    }

    // The values tables::updateStatement(table, where, kept) binds: the others, then where's own.
    QVariantList updateValues(const Record& r, const QString& where, const QStringList& kept = {}) const {
        QVariantList all;
        QVariant whereValue;
        for (const Field<Record>& f : m_fields) {
            if (!f.value)
                continue;
            if (f.column.name == where)
                whereValue = f.value(r);
            else if (!f.column.isBookkeeping() && !kept.contains(f.column.name))
                all << f.value(r);
        }
        all << whereValue;
        return all;
    }

    // The column of the field at `position` in the description: a list's sort columns follow it.
    std::optional<QString> nameAt(int position) const {
        if (position < 0 || position >= int(m_fields.size()))
            return std::nullopt;
        return m_fields[position].column.name;
    }

    // Each mapped field's column name with the member's value as text: a print job's keys.
    QVector<QPair<QString, QString>> texts(const Record& r) const {
        QVector<QPair<QString, QString>> all;
        all.reserve(m_fields.size());
        for (const Field<Record>& f : m_fields) {
            if (f.value)
                all.append({f.column.name, sql::text(f.value(r))});
        }
        return all;
    }

private:
    QVector<Field<Record>> m_fields;
};

// A record placed in a SELECT list made of several parts: read back from where it was put.
template <typename Record> class Placed {
public:
    Placed(const Mapping<Record>& mapping, int first) : m_mapping(&mapping), m_first(first) {}
    Record read(const sql::Query& q) const { return m_mapping->read(q, m_first); }
    // Whether its first column (the key) is Null: an outer join found no such row.
    bool absent(const sql::Query& q) const { return q.value(m_first).isNull(); }

private:
    const Mapping<Record>* m_mapping;
    int m_first;
};

// A single value placed in such a list.
class PlacedValue {
public:
    explicit PlacedValue(int at) : m_at(at) {}
    QVariant value(const sql::Query& q) const { return q.value(m_at); }
    QString text(const sql::Query& q) const { return sql::text(q.value(m_at)); }
    qint64 integer(const sql::Query& q) const { return q.value(m_at).toLongLong(); }
    bool isTrue(const sql::Query& q) const { return q.value(m_at).toBool(); }
    bool isNull(const sql::Query& q) const { return q.value(m_at).isNull(); }

private:
    int m_at;
};

// The value of a statement that selects one column (a number, a name, a count): a reader for
// sql::rows and sql::firstRow.
inline QVariant onlyValue(const sql::Query& q) {
    return PlacedValue(0).value(q);
}
inline QString onlyText(const sql::Query& q) {
    return PlacedValue(0).text(q);
}
inline qint64 onlyInteger(const sql::Query& q) {
    return PlacedValue(0).integer(q);
}

// The one instance of a SELECT list's layout (a struct of placed parts), made when first asked for.
template <typename Columns> const Columns& layout() {
    static const Columns columns;
    return columns;
}

// A SELECT list built from records and single values; each part remembers its place, so the row
// is read back by part and never by a position written by hand.
class SelectList {
public:
    template <typename Record>
    Placed<Record> add(const Mapping<Record>& mapping, const QString& alias = QString()) {
        const int first = m_count;
        m_parts << mapping.list(alias);
        m_count += mapping.size();
        return Placed<Record>(mapping, first);
    }
    // An expression giving one value (a column, a count, a looked-up name).
    PlacedValue add(const QString& expression) {
        m_parts << expression;
        return PlacedValue(m_count++);
    }
    // The list as it follows SELECT.
    QString text() const { return m_parts.join(QStringLiteral(", ")); }

private:
    QStringList m_parts;
    int m_count = 0;
};

} // namespace records
