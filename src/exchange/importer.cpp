#include "exchange/importer.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "base/numbertext.h"
#include "store/importstore.h"
#include "store/tables.h"

#include <QFileInfo>
#include <QHash>

namespace exchange {

namespace {

constexpr int kProgressEvery = 500;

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

// The heading row holds the sheet's columns; a sheet narrower than its layout cannot be taken.
Status checkHeading(const SheetLayout& layout, const sheet::Row* heading) {
    const int available = heading && heading->number == 1 ? int(heading->cells.size()) : 0;
    if (available >= layout.columns.size())
        return Status::success();
    QStringList missing;
    for (int c = available; c < layout.columns.size(); ++c)
        missing << QStringLiteral("%1（%2）").arg(columnLetter(c), layout.columns.at(c));
    return Status::failure(
        QStringLiteral("工作表“%1”缺少列：%2").arg(layout.sheetName, missing.join(QStringLiteral("、"))));
}

// A data row's values as they will be written, checked against the layout.
Result<QStringList> valuesOf(const SheetLayout& layout, const sheet::Row& row, const QString& emptyValue) {
    QStringList texts;
    texts.reserve(layout.columns.size());
    for (int c = 0; c < layout.columns.size(); ++c) {
        QString text = c < row.cells.size() ? row.cells.at(c).text : QString();
        if (c == layout.keyColumn) {
            text = text.trimmed();
            // The form's rule: a number it would refuse could not be found by typing it.
            const hemlun::InvoiceNumberProblem problem = hemlun::invoiceNumberProblem(text);
            if (problem == hemlun::InvoiceNumberProblem::Empty)
                return Status::failure(where(layout, row.number, c) + QStringLiteral("：发票号不能为空"));
            if (problem != hemlun::InvoiceNumberProblem::None)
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
                return Status::failure(where(layout, row.number, c) + QStringLiteral("：“%1”不是数字").arg(text));
            text = ascii.trimmed();
        }
        texts << (text.isEmpty() ? emptyValue : text);
    }
    return texts;
}

// Takes each checked row of the import: the sheet's position in the layout, the row's number and
// its values.
using RowTaker = std::function<Status(int sheet, int rowNumber, const QStringList& values)>;

// Reads every sheet of the import in order and hands on each row once it is checked: its cells,
// and for invoices that no 发票号 comes twice among the headers and that every line's 发票号 is
// one of theirs (a line under a stored invoice, or none, would print under a header that does not
// add up to it).
Status readRows(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader, const RowTaker& take) {
    const ImportLayout& layout = importLayout(kind);
    QHash<QString, int> headerRows; // 发票号 → its row in the header sheet
    for (int s = 0; s < layout.sheets.size(); ++s) {
        const SheetLayout& sheetLayout = layout.sheets.at(s);
        const bool headers = kind == ImportKind::Invoices && sheetLayout.dateColumn >= 0;
        const bool lines = kind == ImportKind::Invoices && !headers;
        bool headingSeen = false;
        const Status read = sheet::streamSheet(
            file, sheetLayout.sheetName,
            [&](sheet::Row& row) -> Status {
                if (!headingSeen) {
                    headingSeen = true;
                    if (Status s = checkHeading(sheetLayout, &row); !s)
                        return s;
                    if (row.number == 1)
                        return Status::success();
                }
                if (row.number < 2)
                    return Status::success();
                const Result<QStringList> values = valuesOf(sheetLayout, row, layout.emptyValue);
                if (!values)
                    return values.status();
                const QString& number = sheetLayout.keyColumn >= 0 ? values->at(sheetLayout.keyColumn) : QString();
                if (headers) {
                    if (const auto seen = headerRows.constFind(number); seen != headerRows.cend())
                        return Status::failure(
                            where(sheetLayout, row.number) +
                            QStringLiteral("：发票号“%1”在表中重复（第 %2 行已有）").arg(number).arg(*seen));
                    headerRows.insert(number, row.number);
                } else if (lines && !headerRows.contains(number)) {
                    return Status::failure(where(sheetLayout, row.number) +
                                           QStringLiteral("：发票号“%1”不在工作表“%2”中，未导入任何发票")
                                               .arg(number, layout.sheets.first().sheetName));
                }
                return take(s, row.number, *values);
            },
            reader);
        if (!read)
            return read;
        if (!headingSeen)
            if (Status s = checkHeading(sheetLayout, nullptr); !s)
                return s;
    }
    return Status::success();
}

Status cancelled() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("导入已取消，未写入任何数据"));
}

} // namespace

qint64 ImportPreview::rowCount() const {
    qint64 rows = 0;
    for (const Sheet& sheet : sheets)
        rows += sheet.rowCount;
    return rows;
}

bool isWorkbookName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

QString wrongFormatMessage() {
    return QStringLiteral("请使用XLS或XLSX格式导入！");
}

Result<ImportPreview> previewImport(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader,
                                    const RowObserver& observer) {
    const ImportLayout& layout = importLayout(kind);
    ImportPreview preview;
    for (const SheetLayout& sheetLayout : layout.sheets)
        preview.sheets.append({sheetLayout.sheetName, sheetLayout.columns, {}, 0});
    const Status read = readRows(kind, file, reader, [&](int s, int rowNumber, const QStringList& values) {
        ImportPreview::Sheet& sheet = preview.sheets[s];
        if (sheet.rows.size() < kPreviewRows)
            sheet.rows.append(values);
        ++sheet.rowCount;
        if (observer)
            observer(s, rowNumber, values);
        return Status::success();
    });
    if (!read)
        return read;
    return preview;
}

Result<ImportCounts> importWorkbook(const Database& db, ImportKind kind, const QString& file,
                                    const sheet::ReaderOptions& reader, const ImportProgress& progress) {
    const ImportLayout& layout = importLayout(kind);
    ImportStore store(db);
    if (Status s = store.begin(); !s)
        return s;
    ImportCounts counts;
    qint64 written = 0;
    const Status read = readRows(kind, file, reader, [&](int s, int rowNumber, const QStringList& values) {
        const SheetLayout& sheetLayout = layout.sheets.at(s);
        const bool header = kind == ImportKind::Invoices && s == 0;
        if (header) {
            const QString& number = values.at(sheetLayout.keyColumn);
            const Result<bool> stored = store.invoiceStored(number);
            if (!stored)
                return Status::failure(stored.status().kind(), QStringLiteral("数据库错误：") + stored.error());
            if (*stored)
                return Status::failure(ErrorKind::Conflict,
                                       where(sheetLayout, rowNumber) +
                                           QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(number));
        }
        if (Status appended = store.append(*sheetLayout.table, values); !appended) {
            // Another workstation stored the number since it was looked for.
            if (header && appended.is(ErrorKind::Conflict))
                return Status::failure(ErrorKind::Conflict,
                                       where(sheetLayout, rowNumber) +
                                           QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(values.at(sheetLayout.keyColumn)));
            return Status::failure(appended.kind(), where(sheetLayout, rowNumber) + QStringLiteral("：数据库错误：") +
                                                        appended.error());
        }
        ++(kind == ImportKind::Invoices && !header ? counts.lines : counts.rows);
        if (progress && ++written % kProgressEvery == 0 && !progress(written))
            return cancelled();
        return Status::success();
    });
    if (!read)
        return read;
    if (Status committed = store.commit(); !committed)
        return committed;
    return counts;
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
