/*
 * Declares SQLite's version of the SQL dialect: each method, defined in sqlitedialect.cpp, returns
 * a fragment of SQL text (a column type, a case-folding comparison, a transaction opener) or an
 * empty text where SQLite needs nothing. Callers build statements from these fragments without
 * knowing the engine.
 */
#pragma once

#include "store/sqldialect.h"

namespace sqlite {

// SQLite's answers: AUTOINCREMENT keys, TEXT and REAL, COLLATE NOCASE, instr(), GLOB, BEGIN IMMEDIATE.
class Dialect final : public SqlDialect {
public:
    QString keyColumn(const QString& name) const override;
    QString entryOrder() const override;
    QString textType() const override;
    QString numberType() const override;
    QString integerType() const override;
    QString equalsIgnoringCase(const QString& column) const override;
    QString caseFoldedIndexColumn(const QString& column) const override;
    QString positionOfBoundTextIn(const QString& column) const override;
    QString unindexed(const QString& expression) const override;
    QString initialsBeginWithBound(const QString& column) const override;
    QString isIsoDate(const QString& column) const override;
    QString isInvoiceNumber(const QString& column) const override;
    QString isRealIsoDate(const QString& column) const override;
    QString integerOf(const QString& text) const override;
    QString roundedInteger(const QString& number) const override;
    QString beginRead() const override;
    QString beginWrite() const override;
    QString forUpdate() const override;
    QString isUniqueIndex() const override;
    QString foreignObjects() const override;
    QString insertInvoiceAtOnce() const override;
    QString addLineAtOnce() const override;
    QByteArray preparedText(const QString& statement) const override;
};

// The one shared instance, a function-local static built on its first call, so every caller gets
// the same object and none makes its own.
const Dialect& dialect();

} // namespace sqlite
