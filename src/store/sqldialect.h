#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace tables {
struct Column;
struct Index;
struct Table;
}

// The SQL that differs between the engines the store runs on. Statements written outside an
// engine's folder ask the connection's dialect for these pieces; everything else they say in
// plain SQL that every engine reads alike.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // Column definitions of a table: an integer key that is never reused after a delete, so the
    // order of entry stays the order of the key; text; a floating-point number; a 64-bit integer.
    virtual QString keyColumn(const QString& name) const = 0;
    // What orders a table without a key by the entry of its rows.
    virtual QString entryOrder() const = 0;
    virtual QString textType() const = 0;
    virtual QString numberType() const = 0;
    virtual QString integerType() const = 0;

    // `column` equal to the bound value without regard to letter case, and the index expression
    // that serves that comparison.
    virtual QString equalsIgnoringCase(const QString& column) const = 0;
    virtual QString caseFoldedIndexColumn(const QString& column) const = 0;
    // The position (from 1; 0 when absent) of the bound text inside `column`.
    virtual QString positionOfBoundTextIn(const QString& column) const = 0;
    // `expression` as a value the engine does not look up through an index, so a statement keeps the
    // order its plan reads rows in (the row key's) whatever range the bound values ask for.
    virtual QString unindexed(const QString& expression) const = 0;
    // A condition that holds where the pinyin initials of `column` begin with the bound capitals;
    // empty where the engine has no such function and the rows are tested as they are read.
    virtual QString initialsBeginWithBound(const QString& column) const = 0;
    // A condition that holds where `column` is written as a date yyyy-MM-dd (four, two and two
    // digits; whether the day exists is not asked).
    virtual QString isIsoDate(const QString& column) const = 0;
    // True when the text column holds what an invoice number may be (base/invoicenumber.h): one to
    // twenty ASCII digits and nothing else.
    virtual QString isInvoiceNumber(const QString& column) const = 0;

    // A condition that holds where `column` holds a day that exists, written yyyy-MM-dd, from the
    // year 1 on.
    virtual QString isRealIsoDate(const QString& column) const = 0;
    // The integer a text starts with (blanks and a sign allowed), 0 when it starts with none, as
    // the embedded engine casts text: a key kept as text compared with a numeric ID, or sorted.
    virtual QString integerOf(const QString& text) const = 0;
    // A number rounded to the nearest integer, halves away from zero, as an integer wide enough for
    // any sum of cents.
    virtual QString roundedInteger(const QString& number) const = 0;

    // Starts a transaction whose reads all see the database as it was at its first read; empty
    // where the driver's own transaction already does.
    virtual QString beginRead() const = 0;
    // Starts a transaction that holds the right to write from its first statement on, so a check
    // and the write that depends on it see the same data.
    virtual QString beginWrite() const = 0;
    // Appended to a SELECT whose rows the same transaction goes on to write; empty where the
    // engine's write transaction already keeps them.
    virtual QString forUpdate() const = 0;

    // A statement whose one row says (true or false) whether the index named by the second bound
    // value, on the table named by the first, is unique; no row when there is no such index.
    virtual QString isUniqueIndex() const = 0;

    // A statement whose rows (columns kind and name) are the triggers, views and rules of the database that the
    // program did not make, kind 'trigger', 'view' or 'rule': code that runs or answers in place of
    // a table without the program knowing. None belongs in a database of ours.
    virtual QString foreignObjects() const = 0;

    // Where each round trip to the database costs (a server), an invoice's frequent writes in one
    // statement that is its own transaction; empty where the store writes them in a transaction of
    // several statements. The values each takes and the row each gives: see postgres/invoicewrites.h.
    // The line's is what a SELECT reads from, its row's columns named line_id, invoice_found,
    // unreadable, net_cents and tax_cents.
    virtual QString insertInvoiceAtOnce() const = 0;
    virtual QString addLineAtOnce() const = 0;

    // The text the engine prepares for `statement`, in which each `?` outside quotes and quoted
    // names stands for a bound value: the server numbers them $1, $2 … in order.
    virtual QByteArray preparedText(const QString& statement) const = 0;
};

// The reading of base/storedreading.h inside a statement, the same SQL function on every engine
// (registered on each embedded connection, kept in the server's schema): a money column in whole
// cents (Null for text that is no number), an invoice date as yyyy-MM-dd, a party key as the ID it
// names, a rate as its fraction's text; Null where the value cannot be read.
QString amountInCents(const QString& column);
QString dateOf(const QString& column);
QString partyKeyOf(const QString& column);
QString rateOf(const QString& column);

// The definition of `column` in a CREATE TABLE as `dialect` writes it: name, type, key, default.
QString columnDefinition(const SqlDialect& dialect, const tables::Column& column);

// The column list of an index as `dialect` writes it.
QString indexColumns(const SqlDialect& dialect, const QString& columns, bool ignoresCase);

// "CREATE [UNIQUE] INDEX name ON table(columns) [WHERE …]" for one of a table's described indexes.
QString createIndex(const SqlDialect& dialect, const tables::Table& table, const tables::Index& index);

// The condition that `column` is not written yyyy-MM-dd, in the very words of the partial index
// over such dates, so that the engine sees that the index serves it.
QString untidyDate(const SqlDialect& dialect, const QString& column);

// The condition that the invoice whose key is `idColumn` may be dated within a range (from `from`,
// to `to`; at least one), decided through the date indexes alone: the dates written yyyy-MM-dd as a
// range of the plain index (such a date's text is its reading), the others all, from the index that
// holds only them. The caller binds the range's ends, the first then the last, and still tests
// the date read by meaning.
QString dateRangeThroughIndexes(const SqlDialect& dialect, const QString& idColumn, bool from, bool to);

// The dialect of the engine behind `db`.
const SqlDialect& dialectOf(const QSqlDatabase& db);
