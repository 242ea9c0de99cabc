/*
 * Builds the monthly stock account from the stored rolls and the invoices stored under each roll's
 * 发票代码, and writes it out as tab-separated text or as a workbook. read fetches the rolls and, once
 * per code, the sheet uses, turning them into Use values. compute passes each roll's uses through
 * takenFrom and sorts every sheet into opening stock, the month's issues and voids, or closing
 * stock. It also keeps per-(代码, 票种) number lists that become the range texts. fields fixes the one
 * column order that both tabText and writeWorkbook follow, matching kHeadings.
 */
#include "stock/stockreport.h"

#include "base/storedreading.h"
#include "exchange/workbookwriter.h"
#include "stock/stockroll.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace stockreport {
namespace {

// Headings shared by tabText and writeWorkbook; their order must match fields, and writeWorkbook
// treats indexes 2 to 7 as counts.
const QStringList kHeadings = {QStringLiteral("发票代码"), QStringLiteral("票种"),     QStringLiteral("期初库存"),
                               QStringLiteral("本期领用"), QStringLiteral("本期开具"), QStringLiteral("本期作废"),
                               QStringLiteral("本期红字"), QStringLiteral("期末库存"), QStringLiteral("领用号码"),
                               QStringLiteral("开具号码"), QStringLiteral("作废号码"), QStringLiteral("未用号码")};

// A sheet of a roll taken by an invoice, on the day it counts from.
struct Taken {
    qint64 number;
    QDate day;
    Use::State state;
};

// The uses of `code` that fall in `roll`, each number once (the first stored wins).
QVector<Taken> takenFrom(const StockRoll& roll, const QVector<Use>& uses) {
    const qint64 first = roll.first.toLongLong(), last = roll.last.toLongLong();
    QVector<Taken> taken;
    QSet<qint64> seen;
    for (const Use& use : uses) {
        const QString number = use.number.trimmed();
        // Only ASCII digits, at most 18 of them, are taken, so the number always fits in qint64;
        // isDigit alone would also pass digits of other scripts, hence the code-point test.
        if (number.isEmpty() || number.size() > 18 ||
            std::any_of(number.begin(), number.end(), [](QChar c) { return !c.isDigit() || c.unicode() > 127; }))
            continue;
        const qint64 n = number.toLongLong();
        // `seen` is kept per roll, so a number stored on several invoices counts once, as the use
        // that comes first in `uses`.
        if (n < first || n > last || seen.contains(n))
            continue;
        seen.insert(n);
        // An unreadable date falls back to the roll's receipt day, so the use still lands in some
        // month instead of being dropped.
        const QDate day = hemlun::readDate(use.date);
        taken.append(Taken{n, day.isValid() ? day : roll.received, use.state});
    }
    return taken;
}

} // namespace

StockReport compute(const QVector<StockRoll>& rolls, const QHash<QString, QVector<Use>>& usesByCode, QDate month) {
    StockReport report;
    // Any day of the month may be passed; it is moved to the first, and `end` becomes the month's
    // last day, so a 30-day month covers days 1 to 30.
    report.month = QDate(month.year(), month.month(), 1);
    const QDate start = report.month, end = start.addMonths(1).addDays(-1);
    // Per row, the sheet numbers behind the four range columns; `width` is the widest first number
    // among the row's rolls and is used to zero-pad them.
    struct Numbers {
        QVector<qint64> received, issued, voided, unused;
        int width = 0;
    };
    // QMap keeps the rows ordered by 发票代码 and then 票种, which is the order they are reported in;
    // several rolls with the same pair add into one row.
    QMap<std::pair<QString, QString>, StockReport::Row> rows;
    QMap<std::pair<QString, QString>, Numbers> numbers;
    for (const StockRoll& roll : rolls) {
        // Rolls with no valid receipt date, or received after the month, are left out entirely.
        if (!roll.received.isValid() || roll.received > end)
            continue;
        const std::pair<QString, QString> key{roll.code, roll.kind};
        StockReport::Row& row = rows[key];
        Numbers& n = numbers[key];
        row.code = roll.code;
        row.kind = roll.kind;
        n.width = std::max(n.width, int(roll.first.size()));
        // A roll received before the month enters as opening stock; one received within it enters
        // as 本期领用, and only its numbers are listed under 领用号码.
        const bool before = roll.received < start;
        const qint64 size = stockroll::sheets(roll);
        const qint64 first = roll.first.toLongLong();
        if (before)
            row.opening += size;
        else {
            row.received += size;
            for (qint64 k = 0; k < size; ++k)
                n.received.append(first + k);
        }
        QSet<qint64> usedByEnd;
        for (const Taken& t : takenFrom(roll, usesByCode.value(roll.code))) {
            // Uses dated after the month are skipped, so their sheets still count as unused at the
            // month's end.
            if (t.day > end)
                continue;
            usedByEnd.insert(t.number);
            // Used before the month from a roll held before it: gone before the month's start.
            if (before && t.day < start) {
                row.opening -= 1;
                continue;
            }
            // A voided sheet counts only under 本期作废; every other use is issued, and red-letter
            // ones are counted again in redLetter as part of issued.
            if (t.state == Use::State::Voided) {
                row.voided += 1;
                n.voided.append(t.number);
                continue;
            }
            row.issued += 1;
            n.issued.append(t.number);
            if (t.state == Use::State::RedLetter)
                row.redLetter += 1;
        }
        // Closing stock is the roll's sheets minus those used by the month's end, which keeps
        // 期初+领用−开具−作废=期末 for each roll: a roll of 100 held before the month, with 30 used earlier
        // and 10 issued and 2 voided this month, gives opening 70 and closing 58, and 70−10−2=58.
        row.closing += size - usedByEnd.size();
        for (qint64 k = 0; k < size; ++k) {
            if (!usedByEnd.contains(first + k))
                n.unused.append(first + k);
        }
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        StockReport::Row& row = it.value();
        Numbers& n = numbers[it.key()];
        // A row with nothing in it is dropped; redLetter needs no check because it never exceeds
        // issued.
        if (row.opening == 0 && row.received == 0 && row.issued == 0 && row.voided == 0 && row.closing == 0)
            continue;
        // Several rolls can feed one row in any order, and rangesText merges only neighbouring
        // consecutive numbers, so each list is sorted first.
        for (QVector<qint64>* list : {&n.received, &n.issued, &n.voided, &n.unused})
            std::sort(list->begin(), list->end());
        row.receivedRanges = stockroll::rangesText(n.received, n.width);
        row.issuedRanges = stockroll::rangesText(n.issued, n.width);
        row.voidedRanges = stockroll::rangesText(n.voided, n.width);
        row.unusedRanges = stockroll::rangesText(n.unused, n.width);
        report.rows.append(row);
    }
    return report;
}

Result<StockReport> read(const Database& db, QDate month) {
    const StockStore store(db);
    const Result<QVector<StockRoll>> rolls = store.rolls();
    if (!rolls)
        return rolls.status();
    QHash<QString, QVector<Use>> uses;
    // Uses are fetched once per 发票代码, however many rolls share it; any store failure ends the
    // whole read with that status.
    for (const StockRoll& roll : *rolls) {
        if (uses.contains(roll.code))
            continue;
        const Result<QVector<SheetUse>> under = store.usesUnder(roll.code);
        if (!under)
            return under.status();
        QVector<Use>& list = uses[roll.code];
        // Voided takes precedence over redLetter when a stored sheet carries both flags.
        for (const SheetUse& u : *under)
            list.append(Use{u.number, u.date,
                            u.voided      ? Use::State::Voided
                            : u.redLetter ? Use::State::RedLetter
                                          : Use::State::Issued});
    }
    return compute(*rolls, uses, month);
}

// The order must match kHeadings: two texts, the six counts at indexes 2 to 7, then the four range
// texts.
QStringList fields(const StockReport::Row& row) {
    return {row.code,
            row.kind,
            QString::number(row.opening),
            QString::number(row.received),
            QString::number(row.issued),
            QString::number(row.voided),
            QString::number(row.redLetter),
            QString::number(row.closing),
            row.receivedRanges,
            row.issuedRanges,
            row.voidedRanges,
            row.unusedRanges};
}

QString tabText(const StockReport& report) {
    // A heading line comes first, and every line, the last included, ends in a newline.
    QString text = kHeadings.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const StockReport::Row& row : report.rows)
        text += fields(row).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

// The writer must open before a sheet is added; the result is the status of commit.
Status writeWorkbook(const StockReport& report, const QString& path) {
    WorkbookWriter writer(path);
    if (Status s = writer.open(); !s)
        return s;
    QList<WorkbookWriter::Column> columns;
    for (int c = 0; c < kHeadings.size(); ++c) {
        // Columns 2 to 7 are numeric counts 10 wide; code and kind are 14 wide, and the range
        // columns 30.
        const bool count = c >= 2 && c < 8;
        columns << WorkbookWriter::Column{kHeadings.at(c),
                                          count ? WorkbookWriter::Kind::Number : WorkbookWriter::Kind::Text,
                                          c < 2 ? 14.0 : count ? 10.0 : 30.0};
    }
    const int sheet = writer.addSheet(QStringLiteral("发票领用存"), columns);
    for (const StockReport::Row& row : report.rows) {
        const QStringList texts = fields(row);
        QVector<WorkbookWriter::Cell> cells;
        for (int c = 0; c < texts.size(); ++c) {
            // The counts are parsed back from the text that fields produced, so the workbook holds
            // numeric cells.
            if (c >= 2 && c < 8)
                cells << WorkbookWriter::Cell(double(texts.at(c).toLongLong()));
            else
                cells << WorkbookWriter::Cell(texts.at(c));
        }
        writer.writeRow(sheet, cells);
    }
    return writer.commit();
}

} // namespace stockreport
