#include "exchange/invoiceexport.h"

#include "base/datetext.h"
#include "base/numbertext.h"
#include <QDir>
#include <QHash>

namespace invoiceexport {
namespace {

using Kind = WorkbookWriter::Kind;
using Cell = WorkbookWriter::Cell;

// How often the progress is told, in invoices: often enough for a smooth bar, seldom enough to cost
// nothing.
constexpr int kProgressStep = 250;

Cell text(const QString& value) {
    return value;
}

// A stored number as a number cell; anything else (empty, or a text an old import left) as it is.
Cell number(const QString& value) {
    bool ok = false;
    const double n = hemlun::toNumber(value, &ok);
    return ok ? Cell(n) : Cell(value);
}

// A date the invoice reader takes as a date cell; anything else as it is.
Cell date(const QString& value) {
    const QDate d = hemlun::parseInvoiceDate(value);
    return d.isValid() ? Cell(d) : Cell(value);
}

QVector<Cell> headerCells(const InvoiceHeader& h) {
    return {text(h.number),     text(h.checkCode), date(h.date),     text(h.areaCode),   number(h.totalNet),
            number(h.totalTax), number(h.total),   text(h.sellerId), text(h.buyerId),    text(h.version),
            text(h.payee),      text(h.reviewer),  text(h.drawer),   text(h.remarks[0]), text(h.remarks[1]),
            text(h.remarks[2]), text(h.remarks[3])};
}

QVector<Cell> lineCells(const InvoiceLine& l) {
    return {text(l.invoiceNumber), text(l.goodsName),   text(l.specModel),          text(l.unit),
            number(l.quantity),    number(l.unitPrice), number(l.unitPriceWithTax), number(l.amount),
            number(l.taxRate),     number(l.tax),       number(l.totalWithTax)};
}

Outcome failed(Outcome::Kind kind, const QString& error) {
    Outcome o;
    o.kind = kind;
    o.error = error;
    return o;
}

} // namespace

const QList<WorkbookWriter::Column>& headerColumns() {
    static const QList<WorkbookWriter::Column> columns = {
        {QStringLiteral("发票号"), Kind::Text, 12},      {QStringLiteral("校验码"), Kind::Text, 24},
        {QStringLiteral("开票日期"), Kind::Date, 12},    {QStringLiteral("地区代码"), Kind::Text, 12},
        {QStringLiteral("不含税总额"), Kind::Money, 16}, {QStringLiteral("总税额"), Kind::Money, 16},
        {QStringLiteral("总金额"), Kind::Money, 16},     {QStringLiteral("销货ID"), Kind::Text, 8},
        {QStringLiteral("购货ID"), Kind::Text, 8},       {QStringLiteral("版本号"), Kind::Text, 8},
        {QStringLiteral("X_收款人"), Kind::Text, 10},    {QStringLiteral("X_复核"), Kind::Text, 10},
        {QStringLiteral("X_开票人"), Kind::Text, 10},    {QStringLiteral("X_备注1"), Kind::Text, 30},
        {QStringLiteral("X_备注2"), Kind::Text, 30},     {QStringLiteral("X_备注3"), Kind::Text, 30},
        {QStringLiteral("X_备注4"), Kind::Text, 30}};
    return columns;
}

const QList<WorkbookWriter::Column>& lineColumns() {
    static const QList<WorkbookWriter::Column> columns = {
        {QStringLiteral("发票号"), Kind::Text, 12},     {QStringLiteral("商品名称"), Kind::Text, 24},
        {QStringLiteral("规格型号"), Kind::Text, 14},   {QStringLiteral("单位"), Kind::Text, 8},
        {QStringLiteral("数量"), Kind::Number, 10},     {QStringLiteral("单价"), Kind::Number, 14},
        {QStringLiteral("含税单价"), Kind::Number, 14}, {QStringLiteral("金额"), Kind::Money, 16},
        {QStringLiteral("税率"), Kind::Number, 8},      {QStringLiteral("税额"), Kind::Money, 16},
        {QStringLiteral("含税总额"), Kind::Money, 16}};
    return columns;
}

QString workbookPath(const QString& typed) {
    if (typed.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return typed;
    return typed + QStringLiteral(".xlsx");
}

Outcome write(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
              const QString& target, const Progress& progress) {
    if (workbookPath(target) != target)
        return failed(Outcome::Kind::FileError,
                      QStringLiteral("“%1”不是.xlsx文件，未写入。").arg(QDir::toNativeSeparators(target)));
    const InvoiceQuery query(db);
    const Result<qint64> total = query.count(filter);
    if (!total)
        return failed(Outcome::Kind::DatabaseError, total.error());
    // Lines go with an invoice number once, with its first listing, however often the number is
    // listed; which listing came first is kept only when some number does repeat.
    const Result<bool> repeats = query.numbersRepeat(filter);
    if (!repeats)
        return failed(Outcome::Kind::DatabaseError, repeats.error());
    QHash<QString, qint64> firstListing;

    WorkbookWriter writer(target);
    if (Status s = writer.open(); !s)
        return failed(Outcome::Kind::FileError, s.error());
    const int headerSheet = writer.addSheet(kHeaderSheet, headerColumns());
    const int lineSheet = writer.addSheet(kLineSheet, lineColumns());

    // Two reads, each in one pass: the invoices, then all their lines in the same order. Progress
    // counts half for an invoice's row and half for its lines.
    Outcome outcome;
    bool cancelled = progress && !progress(0, *total);
    const auto tell = [&](qint64 halves) {
        if (progress && !progress(halves / 2, *total))
            cancelled = true;
        return !cancelled;
    };
    Status scanned =
        cancelled ? Status::success() : query.forEach(filter, order, [&](const InvoiceHeader& h) {
            writer.writeRow(headerSheet, headerCells(h));
            if (*repeats && !firstListing.contains(h.number))
                firstListing.insert(h.number, h.id);
            return ++outcome.invoices % kProgressStep != 0 || tell(outcome.invoices);
        });
    if (scanned && !cancelled) {
        qint64 listed = 0; // invoices whose lines have been read
        qint64 previous = -1;
        scanned = query.forEachLine(filter, order, [&](qint64 invoiceId, const InvoiceLine& line) {
            if (invoiceId != previous) {
                previous = invoiceId;
                if (++listed % kProgressStep == 0 && !tell(*total + listed))
                    return false;
            }
            if (*repeats && firstListing.value(line.invoiceNumber) != invoiceId)
                return true;
            writer.writeRow(lineSheet, lineCells(line));
            ++outcome.lines;
            return true;
        });
    }
    if (!scanned)
        return failed(Outcome::Kind::DatabaseError, scanned.error());
    if (cancelled) {
        outcome.kind = Outcome::Kind::Cancelled;
        return outcome;
    }
    if (progress)
        progress(*total, *total);
    if (Status s = writer.commit(); !s)
        return failed(Outcome::Kind::FileError, s.error());
    return outcome;
}

} // namespace invoiceexport
