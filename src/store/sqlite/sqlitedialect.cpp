#include "store/sqlite/sqlitedialect.h"
#include "base/invoicenumber.h"

namespace sqlite {

QString Dialect::entryOrder() const {
    return QStringLiteral("rowid"); // the engine's implicit row number
}

QString Dialect::keyColumn(const QString& name) const {
    return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString Dialect::textType() const {
    return QStringLiteral("TEXT");
}

QString Dialect::numberType() const {
    return QStringLiteral("REAL");
}

QString Dialect::integerType() const {
    return QStringLiteral("INTEGER");
}

QString Dialect::equalsIgnoringCase(const QString& column) const {
    return column + QStringLiteral(" = ? COLLATE NOCASE");
}

QString Dialect::caseFoldedIndexColumn(const QString& column) const {
    return column + QStringLiteral(" COLLATE NOCASE");
}

QString Dialect::positionOfBoundTextIn(const QString& column) const {
    return QStringLiteral("instr(%1, ?)").arg(column);
}

QString Dialect::unindexed(const QString& expression) const {
    return QStringLiteral("+") + expression; // a unary plus hides the column from the planner
}

QString Dialect::initialsBeginWithBound(const QString& column) const {
    return QStringLiteral("hemlun_initials_begin(%1, ?) = 1").arg(column);
}

QString Dialect::isIsoDate(const QString& column) const {
    return column + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
}

QString Dialect::isInvoiceNumber(const QString& column) const {
    // length() counts characters, so a full-width digit is one character and still no digit.
    return QStringLiteral("(length(%1) BETWEEN 1 AND %2 AND %1 NOT GLOB '*[^0-9]*')")
        .arg(column)
        .arg(hemlun::kMaxInvoiceNumberLength);
}

QString Dialect::isRealIsoDate(const QString& column) const {
    // The day SQLite finds for a text, written back as yyyy-MM-dd, is that text only for a real
    // day written so (the 30th of February lands on the 2nd of March).
    return QStringLiteral("(date(julianday(%1)) IS %1 AND %1 >= '0001')").arg(column);
}

QString Dialect::integerOf(const QString& text) const {
    return QStringLiteral("CAST(%1 AS INTEGER)").arg(text);
}

QString Dialect::roundedInteger(const QString& number) const {
    return QStringLiteral("CAST(round(%1) AS INTEGER)").arg(number);
}

QString Dialect::beginRead() const {
    // A deferred transaction reads one state of the file from its first read to its end.
    return QString();
}

QString Dialect::beginWrite() const {
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString Dialect::forUpdate() const {
    // BEGIN IMMEDIATE already keeps every other writer out until the commit.
    return QString();
}

QString Dialect::isUniqueIndex() const {
    return QStringLiteral("SELECT \"unique\" <> 0 FROM pragma_index_list(?) WHERE name = ? COLLATE NOCASE");
}

QString Dialect::foreignObjects() const {
    // The program makes no trigger and no view in its file.
    return QStringLiteral("SELECT type AS kind, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name");
}

QString Dialect::insertInvoiceAtOnce() const {
    return QString(); // a local file: a transaction of several statements costs no network
}

QString Dialect::addLineAtOnce() const {
    return QString();
}

QByteArray Dialect::preparedText(const QString& statement) const {
    return statement.toUtf8();
}

const Dialect& dialect() {
    static const Dialect instance;
    return instance;
}

} // namespace sqlite
