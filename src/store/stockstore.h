#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>


// An invoice stored under a 发票代码: its number, its date as stored, whether it was voided and
// whether it is a red-letter invoice.
struct SheetUse {
    QString number;
    QString date;
    bool voided = false;
    bool redLetter = false;
};

// The sheet a new invoice is proposed on: a number of the oldest roll with sheets left after its
// last used one, and how many sheets that roll has from it on.
struct NextSheet {
    StockRoll roll;
    QString number;
    qint64 left = 0;
};

// The rolls of stock received, and the invoices that used their sheets.
class StockStore {
public:
    explicit StockStore(const Database& db) : m_database(db), m_db(db.connection()) {}

    // Every roll, oldest first (by date received, then code and first number).
    Result<QVector<StockRoll>> rolls() const;
    // Stores `roll` (checked by the caller) and gives its key. A roll sharing a number with another
    // of its 发票代码 is refused (ErrorKind::Refused), naming that roll; the check and the insert are
    // one write, so two workstations cannot both add overlapping rolls.
    Result<qint64> add(const StockRoll& roll);
    // The invoices whose 地区代码 is `code`, in number order.
    Result<QVector<SheetUse>> usesUnder(const QString& code) const;
    // The next sheet to use: after the highest number used in the oldest roll that has sheets after
    // it, skipping numbers another invoice holds; nullopt when no roll has one left. Two statements,
    // however many rolls there are.
    Result<std::optional<NextSheet>> nextSheet() const;
    // Whether any roll is entered at all: an office that keeps no ledger is asked nothing.
    Result<bool> anyRoll() const;
    // Whether `number` under `code` is a sheet of an entered roll.
    Result<bool> inRoll(const QString& code, const QString& number) const;

private:
    const Database& m_database;
    QSqlDatabase m_db;
};
