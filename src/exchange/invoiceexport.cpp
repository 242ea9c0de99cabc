#include "exchange/invoiceexport.h"

#include "base/datetext.h"
#include "base/numbertext.h"
#include "exchange/sheetxml.h"
#include "store/tables.h"

#include <QDir>
#include <QHash>

namespace invoiceexport {
namespace {

using Kind = WorkbookWriter::Kind;
using Cell = WorkbookWriter::Cell;

// How often the progress is told, in invoices: often enough for a smooth bar, seldom enough to cost
// nothing.
constexpr int kProgressStep = 250;

// A stored number as a number cell, its text written as it stands when it is a plain decimal;
// anything else (empty, or a text an old import left) as it is.
Cell number(const QString& value) {
    if (sheetxml::isPlainDecimal(value))
        return WorkbookWriter::Decimal{value};
    bool ok = false;
    const double n = hemlun::toNumber(value, &ok);
    return ok ? Cell(n) : Cell(value);
}

// A date the invoice reader takes as a date cell; anything else as it is.
Cell date(const QString& value) {
    const QDate d = hemlun::parseInvoiceDate(value);
    return d.isValid() ? Cell(d) : Cell(value);
}

Kind kindOf(const tables::Column& column) {
    if (column.role == tables::Role::Date)
        return Kind::Date;
    if (column.role == tables::Role::Money)
        return Kind::Money;
    if (column.type == tables::Type::Number || column.role == tables::Role::Quantity)
        return Kind::Number;
    return Kind::Text;
}

// Room for what a column typically holds; a date and the default width of 12 suit the rest.
double widthOf(const QString& name, Kind kind) {
    static const QHash<QString, double> widths = {
        {QStringLiteral("校验码"), 24},   {QStringLiteral("销货ID"), 8},    {QStringLiteral("购货ID"), 8},
        {QStringLiteral("版本号"), 8},    {QStringLiteral("X_收款人"), 10}, {QStringLiteral("X_复核"), 10},
        {QStringLiteral("X_开票人"), 10}, {QStringLiteral("X_备注1"), 30},  {QStringLiteral("X_备注2"), 30},
        {QStringLiteral("X_备注3"), 30},  {QStringLiteral("X_备注4"), 30},  {QStringLiteral("商品名称"), 24},
        {QStringLiteral("规格型号"), 14}, {QStringLiteral("单位"), 8},      {QStringLiteral("数量"), 10},
        {QStringLiteral("单价"), 14},     {QStringLiteral("含税单价"), 14}, {QStringLiteral("税率"), 8}};
    return kind == Kind::Money ? 16 : widths.value(name, 12);
}

// A sheet's columns: the table's stored columns but the row key and row version, in stored order,
// so the import (which reads the same description) takes each one back where it stands.
QList<WorkbookWriter::Column> columnsOf(const tables::Table& table) {
    QList<WorkbookWriter::Column> columns;
    for (const tables::Column& column : table.columns) {
        if (column.isBookkeeping())
            continue;
        const Kind kind = kindOf(column);
        columns.append({column.name, kind, widthOf(column.name, kind)});
    }
    return columns;
}

// The stored texts of a row, one per column, as the cells of that column's kind.
QVector<Cell> cellsOf(const QList<WorkbookWriter::Column>& columns, const QStringList& values) {
    Q_ASSERT(values.size() == columns.size());
    QVector<Cell> cells;
    cells.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        switch (columns.at(i).kind) {
        case Kind::Number:
        case Kind::Money:
            cells.append(number(values.at(i)));
            break;
        case Kind::Date:
            cells.append(date(values.at(i)));
            break;
        case Kind::Text:
            cells.append(values.at(i));
            break;
        }
    }
    return cells;
}

// A header's values in the stored order of 主信息's columns.
QVector<Cell> headerCells(const InvoiceHeader& h) {
    return cellsOf(headerColumns(), {h.number, h.checkCode, h.date, h.areaCode, h.totalNet, h.totalTax,
                                     h.total, h.sellerId, h.buyerId, h.version, h.payee, h.reviewer, h.drawer,
                                     h.remarks[0], h.remarks[1], h.remarks[2], h.remarks[3]});
}

// A line's values in the stored order of 开出商品明细's columns.
QVector<Cell> lineCells(const InvoiceLine& l) {
    return cellsOf(lineColumns(), {l.invoiceNumber, l.goodsName, l.specModel, l.unit, l.quantity, l.unitPrice,
                                   l.unitPriceWithTax, l.amount, l.taxRate, l.tax, l.totalWithTax});
}

} // namespace

const QList<WorkbookWriter::Column>& headerColumns() {
    static const QList<WorkbookWriter::Column> columns = columnsOf(tables::invoiceHeaders());
    return columns;
}

const QList<WorkbookWriter::Column>& lineColumns() {
    static const QList<WorkbookWriter::Column> columns = columnsOf(tables::invoiceLines());
    return columns;
}

QString workbookPath(const QString& typed) {
    if (typed.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return typed;
    return typed + QStringLiteral(".xlsx");
}

Workbook::Workbook(QString target) : m_target(std::move(target)), m_writer(m_target) {}

Status Workbook::open() {
    if (workbookPath(m_target) != m_target)
        return Status::failure(
            ErrorKind::Io,
            QStringLiteral("“%1”不是.xlsx文件，未写入。").arg(QDir::toNativeSeparators(m_target)));
    return m_writer.open();
}

Result<Written> Workbook::fill(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
                               const Progress& progress) {
    const InvoiceQuery query(db);
    const Result<qint64> total = query.count(filter);
    if (!total)
        return total.status();
    // Lines go with an invoice number once, with its first listing, however often the number is
    // listed; which listing came first is kept only when some number does repeat.
    const Result<bool> repeats = query.numbersRepeat(filter);
    if (!repeats)
        return repeats.status();
    QHash<QString, qint64> firstListing;

    const int headerSheet = m_writer.addSheet(kHeaderSheet, headerColumns());
    const int lineSheet = m_writer.addSheet(kLineSheet, lineColumns());

    // Two reads, each in one pass: the invoices, then all their lines in the same order. Progress
    // counts half for an invoice's row and half for its lines.
    Written written;
    bool cancelled = progress && !progress(0, *total);
    const auto tell = [&](qint64 halves) {
        if (progress && !progress(halves / 2, *total))
            cancelled = true;
        return !cancelled;
    };
    Status scanned =
        cancelled ? Status::success() : query.forEach(filter, order, [&](const InvoiceHeader& h) {
            m_writer.writeRow(headerSheet, headerCells(h));
            if (*repeats && !firstListing.contains(h.number))
                firstListing.insert(h.number, h.id);
            return ++written.invoices % kProgressStep != 0 || tell(written.invoices);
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
            m_writer.writeRow(lineSheet, lineCells(line));
            ++written.lines;
            return true;
        });
    }
    if (!scanned)
        return scanned;
    if (cancelled)
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("已取消导出，未写入“%1”。").arg(QDir::toNativeSeparators(m_target)));
    if (progress)
        progress(*total, *total);
    return written;
}

Status Workbook::commit() {
    return m_writer.commit();
}

Result<Written> write(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
                      const QString& target, const Progress& progress) {
    Workbook workbook(target);
    if (Status s = workbook.open(); !s)
        return s;
    const Result<Written> written = workbook.fill(db, filter, order, progress);
    if (!written)
        return written;
    if (Status s = workbook.commit(); !s)
        return s;
    return written;
}

} // namespace invoiceexport
