#include "exchange/importer.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "base/numbertext.h"
#include "store/importstore.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace exchange {

namespace {

QString where(const SheetLayout& sheet, int row) {
    return QStringLiteral("工作表“%1”第 %2 行").arg(sheet.sheetName).arg(row);
}

QString where(const SheetLayout& sheet, int row, int column) {
    return where(sheet, row) +
           QStringLiteral(" %1 列（%2）").arg(columnLetter(column), sheet.columns.at(column));
}

// A cell's text as a message can show it: invisible and control characters as U+XXXX, and no more
// than the start of a long text.
QString visibleText(const QString& text) {
    constexpr int kShown = 30;
    QString shown;
    for (qsizetype i = 0; i < text.size() && i < kShown; ++i) {
        const QChar c = text.at(i);
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    if (text.size() > kShown)
        shown += QStringLiteral("…（共%1个字符）").arg(text.size());
    return shown;
}

// The values of one sheet's data rows as they will be written, checked against the layout.
struct SheetValues {
    QVector<QStringList> rows;
    QVector<int> rowNumbers;
};

Result<SheetValues> readSheetValues(const QString& file, const SheetLayout& layout, const QString& emptyValue,
                                    const sheet::ReaderOptions& reader) {
    const Result<sheet::Table> table = sheet::readSheet(file, layout.sheetName, reader);
    if (!table)
        return table.status();

    // Columns are those the heading row holds; a sheet narrower than its layout cannot be taken.
    const int available =
        !table->rows.isEmpty() && table->rows.first().number == 1 ? int(table->rows.first().cells.size()) : 0;
    if (available < layout.columns.size()) {
        QStringList missing;
        for (int c = available; c < layout.columns.size(); ++c)
            missing << QStringLiteral("%1（%2）").arg(columnLetter(c), layout.columns.at(c));
        return Status::failure(
            QStringLiteral("工作表“%1”缺少列：%2").arg(layout.sheetName, missing.join(QStringLiteral("、"))));
    }

    SheetValues values;
    for (const sheet::Row& row : table->rows) {
        if (row.number < 2)
            continue;
        QStringList texts;
        for (int c = 0; c < layout.columns.size(); ++c) {
            const sheet::Cell cell = c < row.cells.size() ? row.cells.at(c) : sheet::Cell{};
            QString text = cell.text;
            if (c == layout.keyColumn) {
                text = text.trimmed();
                // The form's rule: a number it would refuse could not be found by typing it.
                if (const hemlun::InvoiceNumberProblem problem = hemlun::invoiceNumberProblem(text);
                    problem == hemlun::InvoiceNumberProblem::Empty)
                    return Status::failure(where(layout, row.number, c) + QStringLiteral("：发票号不能为空"));
                else if (problem != hemlun::InvoiceNumberProblem::None)
                    return Status::failure(where(layout, row.number, c) + QStringLiteral("：") +
                                           hemlun::invoiceNumberProblemText(problem) +
                                           QStringLiteral("（单元格中是“%1”）").arg(visibleText(text)));
            } else if (c == layout.dateColumn) {
                const QDate date = hemlun::parseInvoiceDate(text);
                if (!date.isValid())
                    return Status::failure(where(layout, row.number, c) +
                                           QStringLiteral("：“%1”不是日期（可用 2026-03-09、2026/3/9 或 "
                                                          "2026年3月9日）")
                                               .arg(text));
                text = date.toString(Qt::ISODate);
            } else if (layout.numberColumns.contains(c) && text.trimmed().isEmpty()) {
                text.clear(); // blanks in a number column hold no number
            } else if (layout.numberColumns.contains(c)) {
                // Typed in full-width mode, a number is still that number.
                const QString ascii = hemlun::asciiNumberText(text);
                if (!hemlun::isNumeric(ascii))
                    return Status::failure(where(layout, row.number, c) +
                                           QStringLiteral("：“%1”不是数字").arg(text));
                text = ascii.trimmed();
            }
            texts << (text.isEmpty() ? emptyValue : text);
        }
        values.rows.append(texts);
        values.rowNumbers.append(row.number);
    }
    return values;
}

ImportBatch::SheetPreview previewOf(const SheetLayout& layout, const SheetValues& values) {
    return {layout.sheetName, layout.columns, values.rows.mid(0, kPreviewRows), int(values.rows.size())};
}

Party partyFrom(const QStringList& v, bool seller) {
    Party p;
    p.name = v.at(0);
    p.taxId = v.at(1);
    p.addressPhone = v.at(2);
    p.bank = v.at(3);
    if (seller) {
        p.payee = v.at(4);
        p.reviewer = v.at(5);
        p.drawer = v.at(6);
    }
    return p;
}

Goods goodsFrom(const QStringList& v) {
    return Goods{0, v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)};
}

InvoiceHeader headerFrom(const QStringList& v) {
    InvoiceHeader h;
    h.number = v.at(0);
    h.checkCode = v.at(1);
    h.date = v.at(2);
    h.areaCode = v.at(3);
    h.totalNet = v.at(4);
    h.totalTax = v.at(5);
    h.total = v.at(6);
    h.sellerId = v.at(7);
    h.buyerId = v.at(8);
    h.version = v.at(9);
    h.payee = v.at(10);
    h.reviewer = v.at(11);
    h.drawer = v.at(12);
    for (int i = 0; i < 4; ++i)
        h.remarks[i] = v.at(13 + i);
    return h;
}

InvoiceLine lineFrom(const QStringList& v) {
    InvoiceLine l;
    l.invoiceNumber = v.at(0);
    l.goodsName = v.at(1);
    l.specModel = v.at(2);
    l.unit = v.at(3);
    l.quantity = v.at(4);
    l.unitPrice = v.at(5);
    l.unitPriceWithTax = v.at(6);
    l.amount = v.at(7);
    l.taxRate = v.at(8);
    l.tax = v.at(9);
    l.totalWithTax = v.at(10);
    return l;
}

// An invoice number twice in the header sheet could no longer be told apart after the import.
Status checkUniqueNumbers(const SheetLayout& layout, const SheetValues& headers) {
    QHash<QString, int> firstRow;
    for (int i = 0; i < headers.rows.size(); ++i) {
        const QString& number = headers.rows.at(i).at(0);
        if (const auto seen = firstRow.constFind(number); seen != firstRow.cend())
            return Status::failure(
                where(layout, headers.rowNumbers.at(i)) +
                QStringLiteral("：发票号“%1”在表中重复（第 %2 行已有）").arg(number).arg(*seen));
        firstRow.insert(number, headers.rowNumbers.at(i));
    }
    return Status::success();
}

// A line belongs to an invoice of the same workbook: attached to a stored invoice, or to none, it
// would print under a header that does not add up to it.
Status checkLinesHaveHeaders(const SheetLayout& layout, const SheetValues& lines,
                             const QSet<QString>& headers, const QString& headerSheet) {
    for (int i = 0; i < lines.rows.size(); ++i) {
        const QString& number = lines.rows.at(i).at(layout.keyColumn);
        if (!headers.contains(number))
            return Status::failure(
                where(layout, lines.rowNumbers.at(i)) +
                QStringLiteral("：发票号“%1”不在工作表“%2”中，未导入任何发票").arg(number, headerSheet));
    }
    return Status::success();
}

} // namespace

bool isWorkbookName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

QString wrongFormatMessage() {
    return QStringLiteral("请使用XLS或XLSX格式导入！");
}

Result<ImportBatch> readImport(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader) {
    const ImportLayout& layout = importLayout(kind);
    ImportBatch batch;
    batch.kind = kind;
    QSet<QString> headerNumbers;
    for (const SheetLayout& sheetLayout : layout.sheets) {
        const Result<SheetValues> values = readSheetValues(file, sheetLayout, layout.emptyValue, reader);
        if (!values)
            return values.status();
        batch.previews.append(previewOf(sheetLayout, *values));
        batch.sourceRows += values->rowNumbers;
        for (const QStringList& row : values->rows) {
            switch (kind) {
            case ImportKind::Buyers:
            case ImportKind::Sellers:
                batch.parties.append(partyFrom(row, kind == ImportKind::Sellers));
                break;
            case ImportKind::Goods:
                batch.goods.append(goodsFrom(row));
                break;
            case ImportKind::Invoices:
                if (sheetLayout.dateColumn >= 0)
                    batch.headers.append(headerFrom(row));
                else
                    batch.lines.append(lineFrom(row));
                break;
            }
        }
        if (kind == ImportKind::Invoices && sheetLayout.dateColumn >= 0) {
            if (Status s = checkUniqueNumbers(sheetLayout, *values); !s)
                return s;
            for (const QStringList& row : values->rows)
                headerNumbers.insert(row.at(sheetLayout.keyColumn));
        } else if (kind == ImportKind::Invoices) {
            if (Status s = checkLinesHaveHeaders(sheetLayout, *values, headerNumbers,
                                                 layout.sheets.first().sheetName);
                !s)
                return s;
        }
    }
    return batch;
}

Result<ImportCounts> writeImport(const Database& db, const ImportBatch& batch,
                                 const ImportProgress& progress) {
    ImportStore store(db);
    const int total = int(batch.sourceRows.size());
    const ImportStore::Progress step = [&progress, total](int done) {
        return !progress || progress(done, total);
    };
    const ImportLayout& layout = importLayout(batch.kind);

    // A row the database refuses is named as the operator sees it in the workbook.
    const ImportStore::RowName rowName = [&batch, &layout](int index) {
        const bool lineRow = batch.kind == ImportKind::Invoices && index >= batch.headers.size();
        return where(layout.sheets.at(lineRow ? 1 : 0), batch.sourceRows.at(index));
    };
    Status written;
    switch (batch.kind) {
    case ImportKind::Buyers:
        written = store.appendBuyers(batch.parties, step, rowName);
        break;
    case ImportKind::Sellers:
        written = store.appendSellers(batch.parties, step, rowName);
        break;
    case ImportKind::Goods:
        written = store.appendGoods(batch.goods, step, rowName);
        break;
    case ImportKind::Invoices:
        written = store.appendInvoices(batch.headers, batch.lines, step, rowName);
        break;
    }
    if (!written)
        return written;
    if (batch.kind == ImportKind::Invoices)
        return ImportCounts{int(batch.headers.size()), int(batch.lines.size())};
    return ImportCounts{total, 0};
}

QStringList successMessages(ImportKind kind, const ImportCounts& counts) {
    if (kind == ImportKind::Invoices)
        return {QStringLiteral("成功写入主发票数据：") + QString::number(counts.rows),
                QStringLiteral("成功写入开出商品明细数据：") + QString::number(counts.lines)};
    return {QStringLiteral("成功写入数据：") + QString::number(counts.rows)};
}

QString failureMessage(const QString& reason) {
    return QStringLiteral("有错误发生！\n") + reason;
}

} // namespace exchange
