#include "exchange/invoiceexport.h"

#include "base/datetext.h"
#include "base/numbertext.h"
#include "store/rawvalue.h"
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

// Stored text as text cells (数量 '0010' stays '0010'), stored numbers as number cells.
Kind kindOf(const tables::Column& column) {
    if (column.role == tables::Role::Date)
        return Kind::Date;
    if (column.type != tables::Type::Number)
        return Kind::Text;
    return column.role == tables::Role::Money ? Kind::Money : Kind::Number;
}

// Room for what a column typically holds; a date and the default width of 12 suit the rest.
double widthOf(const QString& name, Kind kind) {
    static const QHash<QString, double> widths = {
        {QStringLiteral("校验码"), 24},   {QStringLiteral("销货ID"), 8},    {QStringLiteral("购货ID"), 8},
        {QStringLiteral("版本号"), 8},    {QStringLiteral("X_收款人"), 10}, {QStringLiteral("X_复核"), 10},
        {QStringLiteral("X_开票人"), 10}, {QStringLiteral("X_备注1"), 30},  {QStringLiteral("X_备注2"), 30},
        {QStringLiteral("X_备注3"), 30},  {QStringLiteral("X_备注4"), 30},  {QStringLiteral("商品名称"), 24},
        {QStringLiteral("规格型号"), 14}, {QStringLiteral("单位"), 8},      {QStringLiteral("数量"), 10},
        {QStringLiteral("单价"), 14},     {QStringLiteral("含税单价"), 14}, {QStringLiteral("税率"), 8},
        {QStringLiteral("密码区1"), 30},  {QStringLiteral("密码区2"), 30},  {QStringLiteral("密码区3"), 30},
        {QStringLiteral("密码区4"), 30},  {QStringLiteral("ID"), 8},        {QStringLiteral("G_名称"), 30},
        {QStringLiteral("X_名称"), 30},   {QStringLiteral("G_识别号"), 22}, {QStringLiteral("X_识别号"), 22},
        {QStringLiteral("G_地址电话"), 30}, {QStringLiteral("X_地址电话"), 30}, {QStringLiteral("G_开户行"), 30},
        {QStringLiteral("X_开户行"), 30}};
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

// A party sheet's columns: the key the invoices hold first, then the party's own.
QList<WorkbookWriter::Column> partyColumnsOf(const tables::Table& table) {
    return QList<WorkbookWriter::Column>{{QStringLiteral("ID"), Kind::Number, widthOf(QStringLiteral("ID"), Kind::Number)}} +
           columnsOf(table);
}

// yyyy-MM-dd read straight from the stored bytes, as nearly every stored date is written; an
// invalid date otherwise.
QDate isoDate(QByteArrayView text) {
    const auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return QDate();
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// The cell a stored value makes in a column of `kind`, its text taken straight from the engine's
// bytes where it can: stored values of the usual kind (text in a text column, a number in a number
// column, a date yyyy-MM-dd) need no conversion; anything else is read as the stored text it is.
Cell cellOf(Kind kind, const RawValue& value) {
    using Type = RawValue::Type;
    switch (value.type) {
    case Type::Null:
        return Cell();
    case Type::Integer:
        return kind == Kind::Number || kind == Kind::Money ? Cell(WorkbookWriter::Decimal{QString::number(value.integer)})
                                                            : Cell(QString::number(value.integer));
    case Type::Real:
        return kind == Kind::Number || kind == Kind::Money ? Cell(value.real)
                                                            : Cell(hemlun::numberText(value.real));
    case Type::Text:
        break;
    }
    switch (kind) {
    case Kind::Text:
        return WorkbookWriter::Utf8{value.text};
    case Kind::Number:
    case Kind::Money:
        if (sheetxml::isPlainDecimal(value.text))
            return WorkbookWriter::Utf8Decimal{value.text};
        return number(QString::fromUtf8(value.text));
    case Kind::Date:
        if (const QDate d = isoDate(value.text); d.isValid() && d.year() >= 1900)
            return Cell(d);
        return date(QString::fromUtf8(value.text));
    }
    return Cell();
}

// A sheet that goes on in "name(2)", "name(3)" … once it holds as many rows as a sheet may, each
// with the same heading row, right after the one before.
class ContinuedSheet {
public:
    ContinuedSheet(WorkbookWriter& writer, QString name, QList<WorkbookWriter::Column> columns)
        : m_writer(writer), m_name(std::move(name)), m_columns(std::move(columns)),
          m_sheet(writer.addSheet(m_name, m_columns)) {}

    void write(const QVector<Cell>& cells) {
        if (m_writer.isFull(m_sheet))
            m_sheet = m_writer.addSheet(QStringLiteral("%1(%2)").arg(m_name).arg(++m_parts), m_columns);
        m_writer.writeRow(m_sheet, cells);
    }

private:
    WorkbookWriter& m_writer;
    QString m_name;
    QList<WorkbookWriter::Column> m_columns;
    int m_sheet;
    int m_parts = 1;
};

// A row's cells, made into `cells` (kept from row to row, so its room is reused). A text longer
// than a cell holds refuses the whole workbook, naming `whose` row and the column: a text cut short
// would import as another text than the one stored.
Status rowCells(const QList<WorkbookWriter::Column>& columns, const RawRow& row, QVector<Cell>& cells,
                const std::function<QString()>& whose) {
    cells.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        const RawValue value = row.at(c);
        if (value.type == RawValue::Type::Text && value.text.size() > WorkbookWriter::kMaxCellText &&
            sheetxml::utf16Length(value.text) > WorkbookWriter::kMaxCellText)
            return Status::failure(ErrorKind::Refused,
                                   QStringLiteral("%1的“%2”超过了Excel单元格的上限（%3个字符），未导出。")
                                       .arg(whose(), columns.at(c).heading)
                                       .arg(WorkbookWriter::kMaxCellText));
        cells[c] = cellOf(columns.at(c).kind, value);
    }
    return Status::success();
}

QString invoiceNamed(const RawRow& row) {
    return QStringLiteral("发票“%1”").arg(QString::fromUtf8(row.at(0).text));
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

const QList<WorkbookWriter::Column>& cipherColumns() {
    static const QList<WorkbookWriter::Column> columns = columnsOf(tables::cipherAreas());
    return columns;
}

const QList<WorkbookWriter::Column>& buyerColumns() {
    static const QList<WorkbookWriter::Column> columns = partyColumnsOf(tables::buyers());
    return columns;
}

const QList<WorkbookWriter::Column>& sellerColumns() {
    static const QList<WorkbookWriter::Column> columns = partyColumnsOf(tables::sellers());
    return columns;
}

const QList<WorkbookWriter::Column>& voidColumns() {
    static const QList<WorkbookWriter::Column> columns = columnsOf(tables::voidMarks());
    return columns;
}

const QList<WorkbookWriter::Column>& redLetterColumns() {
    static const QList<WorkbookWriter::Column> columns = columnsOf(tables::redLetterLinks());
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

void Workbook::setRowsPerSheet(qint64 rows) {
    m_writer.setRowsPerSheet(rows);
}

Result<Written> Workbook::fill(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
                               const Progress& progress) {
    const InvoiceQuery query(db);
    const Result<qint64> total = query.count(filter);
    if (!total)
        return total.status();
    // Lines and cipher rows go with an invoice number once, with its first listing, however often
    // the number is listed; which listing came first is kept only when some number does repeat.
    const Result<bool> repeats = query.numbersRepeat(filter);
    if (!repeats)
        return repeats.status();
    QHash<QByteArray, qint64> firstListing;
    const auto listedFirst = [&](const RawRow& row, qint64 listedId) {
        return !*repeats || firstListing.value(row.at(0).text.toByteArray()) == listedId;
    };

    // One read per sheet, each in one pass, in the list's order. Progress counts half for an
    // invoice's row and half for its lines and the rest.
    Written written;
    Status refused;
    QVector<Cell> cells;
    bool cancelled = progress && !progress(0, *total);
    const auto tell = [&](qint64 halves) {
        if (progress && !progress(halves / 2, *total))
            cancelled = true;
        return !cancelled;
    };
    const auto go = [&](const Status& read) { return read && refused && !cancelled; };

    ContinuedSheet headers(m_writer, kHeaderSheet, headerColumns());
    Status read = cancelled ? Status::success() : query.forEachRawHeader(filter, order, [&](const RawRow& row, qint64 id) {
        refused = rowCells(headerColumns(), row, cells, [&] { return invoiceNamed(row); });
        if (!refused)
            return false;
        headers.write(cells);
        if (*repeats && !firstListing.contains(row.at(0).text.toByteArray()))
            firstListing.insert(row.at(0).text.toByteArray(), id);
        return ++written.invoices % kProgressStep != 0 || tell(written.invoices);
    });
    if (go(read)) {
        ContinuedSheet lines(m_writer, kLineSheet, lineColumns());
        qint64 listed = 0; // invoices whose lines have been read
        qint64 previous = -1;
        read = query.forEachRawLine(filter, order, [&](const RawRow& row, qint64 listedId) {
            if (listedId != previous) {
                previous = listedId;
                if (++listed % kProgressStep == 0 && !tell(*total + listed))
                    return false;
            }
            if (!listedFirst(row, listedId))
                return true;
            refused = rowCells(lineColumns(), row, cells, [&] { return invoiceNamed(row); });
            if (!refused)
                return false;
            lines.write(cells);
            ++written.lines;
            return true;
        });
    }
    if (go(read)) {
        ContinuedSheet ciphers(m_writer, kCipherSheet, cipherColumns());
        read = query.forEachRawCipher(filter, order, [&](const RawRow& row, qint64 listedId) {
            if (!listedFirst(row, listedId))
                return true;
            refused = rowCells(cipherColumns(), row, cells, [&] { return invoiceNamed(row); });
            if (!refused)
                return false;
            ciphers.write(cells);
            return true;
        });
    }
    for (const auto party : {InvoiceQuery::Party::Buyer, InvoiceQuery::Party::Seller}) {
        if (!go(read))
            break;
        const bool buyer = party == InvoiceQuery::Party::Buyer;
        const QList<WorkbookWriter::Column>& columns = buyer ? buyerColumns() : sellerColumns();
        ContinuedSheet parties(m_writer, buyer ? kBuyerSheet : kSellerSheet, columns);
        read = query.forEachRawParty(filter, party, [&](const RawRow& row, qint64 id) {
            refused = rowCells(columns, row, cells, [&] {
                return QStringLiteral("%1（ID %2）").arg(buyer ? kBuyerSheet : kSellerSheet).arg(id);
            });
            if (!refused)
                return false;
            parties.write(cells);
            return true;
        });
    }
    // A voided invoice goes with its mark and a red-letter one with its link, so that each imports as
    // it was.
    struct StatusSheet {
        const tables::Table* table;
        const QString* name;
        const QList<WorkbookWriter::Column>* columns;
    };
    for (const StatusSheet& sheet : {StatusSheet{&tables::voidMarks(), &kVoidSheet, &voidColumns()},
                                     StatusSheet{&tables::redLetterLinks(), &kRedLetterSheet, &redLetterColumns()}}) {
        if (!go(read))
            break;
        ContinuedSheet rows(m_writer, *sheet.name, *sheet.columns);
        read = query.forEachRawOf(*sheet.table, filter, order, [&](const RawRow& row, qint64 listedId) {
            if (!listedFirst(row, listedId))
                return true;
            refused = rowCells(*sheet.columns, row, cells, [&] { return invoiceNamed(row); });
            if (!refused)
                return false;
            rows.write(cells);
            return true;
        });
    }
    if (!read)
        return read;
    if (!refused)
        return refused;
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
