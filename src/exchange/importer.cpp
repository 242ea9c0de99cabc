#include "exchange/importer.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "base/numbertext.h"
#include "base/storedreading.h"
#include "store/importstore.h"
#include "store/tables.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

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

// A data row's values as they will be written, checked against the layout. An invoice date that
// cannot be read is kept as it stands (the check shows it; nothing is made up), and said in
// `unreadableDate`.
Result<QStringList> valuesOf(const SheetLayout& layout, const sheet::Row& row, const QString& emptyValue,
                             bool* unreadableDate) {
    *unreadableDate = false;
    QStringList texts;
    texts.reserve(layout.columns.size());
    for (int c = 0; c < layout.columns.size(); ++c) {
        const bool numberColumn = layout.numberColumns.contains(c);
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
            *unreadableDate = !date.isValid();
            if (date.isValid())
                text = date.toString(Qt::ISODate);
        } else if (numberColumn && text.trimmed().isEmpty()) {
            text.clear(); // blanks in a number column hold no number
        } else if (numberColumn) {
            // Typed in full-width mode, a number is still that number.
            const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            const QString ascii = plain ? text : hemlun::asciiNumberText(text);
            if (!hemlun::isNumeric(ascii))
                return Status::failure(where(layout, row.number, c) + QStringLiteral("：“%1”不是数字").arg(text));
            text = ascii.trimmed();
        }
        texts << (text.isEmpty() ? emptyValue : text);
    }
    return texts;
}

// One checked row of the import: the sheet's position in the layout, the row's number in its
// sheet and its values in the layout's column order.
struct CheckedRow {
    int sheet = 0;
    int number = 0;
    QStringList values;
    bool unreadableDate = false;
};
using RowTaker = std::function<Status(const CheckedRow& row)>;

bool holdsSheet(const QStringList& names, const QString& wanted) {
    return std::any_of(names.cbegin(), names.cend(), [&wanted](const QString& name) {
        return name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

// The order the sheets are read in: the parties before the invoices that name them, so that the
// invoices' keys can be rewritten as they come; then the headers before the lines and cipher
// areas that must belong to them.
QVector<int> readingOrder(ImportKind kind) {
    if (kind != ImportKind::Invoices)
        return {0};
    return {BuyerSheet, SellerSheet, HeaderSheet, LineSheet, CipherSheet};
}

// An invoice whose total the capitals cannot say would print with them empty.
Status checkTotalSayable(const SheetLayout& layout, int rowNumber, const QStringList& values) {
    const auto cents = [&](const char* column) {
        const qsizetype c = layout.columns.indexOf(QString::fromUtf8(column));
        return c < 0 ? 0 : hemlun::readCents(values.at(c)).value_or(0);
    };
    const qint64 total = cents("总金额"), sum = cents("不含税总额") + cents("总税额");
    if (hemlun::capitalsCanSay(total) && hemlun::capitalsCanSay(sum))
        return Status::success();
    return Status::failure(where(layout, rowNumber, int(layout.columns.indexOf(QStringLiteral("总金额")))) +
                           QStringLiteral("：") + hemlun::tooLargeForCapitals(values.at(layout.keyColumn)));
}

// Reads every sheet of the import and hands on each row once it is checked: its cells, and for
// invoices that no 发票号 comes twice among the headers (or the cipher areas), and that every line's
// and cipher area's 发票号 is one of the headers' (a line under a stored invoice, or none, would
// print under a header that does not add up to it).
Status readRows(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader, const RowTaker& take) {
    const ImportLayout& layout = importLayout(kind);
    QStringList names;
    if (kind == ImportKind::Invoices) {
        const Result<QStringList> listed = sheet::sheetNames(file, reader);
        if (!listed)
            return listed.status();
        names = *listed;
    }
    QHash<QString, int> headerRows; // 发票号 → its row in the header sheet
    QHash<QString, int> cipherRows;
    for (const int s : readingOrder(kind)) {
        const SheetLayout& sheetLayout = layout.sheets.at(s);
        if (sheetLayout.optional && !holdsSheet(names, sheetLayout.sheetName))
            continue;
        for (int part = 1;; ++part) {
            const QString sheetName = part == 1 ? sheetLayout.sheetName : continuationName(sheetLayout.sheetName, part);
            if (part > 1 && (!sheetLayout.continues || !holdsSheet(names, sheetName)))
                break;
            SheetLayout named = sheetLayout;
            named.sheetName = sheetName;
            bool headingSeen = false;
            CheckedRow checked;
            checked.sheet = s;
            const Status read = sheet::streamSheet(
                file, sheetName,
                [&](sheet::Row& row) -> Status {
                    if (!headingSeen) {
                        headingSeen = true;
                        if (Status heading = checkHeading(named, &row); !heading)
                            return heading;
                        if (row.number == 1)
                            return Status::success();
                    }
                    if (row.number < 2)
                        return Status::success();
                    Result<QStringList> values = valuesOf(named, row, layout.emptyValue, &checked.unreadableDate);
                    if (!values)
                        return values.status();
                    const QString number = named.keyColumn >= 0 ? values->at(named.keyColumn) : QString();
                    if (kind == ImportKind::Invoices && (s == HeaderSheet || s == CipherSheet)) {
                        QHash<QString, int>& seen = s == HeaderSheet ? headerRows : cipherRows;
                        if (const auto first = seen.constFind(number); first != seen.cend())
                            return Status::failure(
                                where(named, row.number) +
                                QStringLiteral("：发票号“%1”在表中重复（第 %2 行已有）").arg(number).arg(*first));
                        seen.insert(number, row.number);
                        if (s == HeaderSheet)
                            if (Status sayable = checkTotalSayable(named, row.number, *values); !sayable)
                                return sayable;
                    }
                    if (kind == ImportKind::Invoices && (s == LineSheet || s == CipherSheet) &&
                        !headerRows.contains(number))
                        return Status::failure(where(named, row.number) +
                                               QStringLiteral("：发票号“%1”不在工作表“%2”中，未导入任何发票")
                                                   .arg(number, layout.sheets.first().sheetName));
                    checked.number = row.number;
                    checked.values = std::move(*values);
                    return take(checked);
                },
                reader);
            if (!read)
                return read;
            if (!headingSeen)
                if (Status heading = checkHeading(named, nullptr); !heading)
                    return heading;
        }
    }
    return Status::success();
}

// One reading of a party key, so that "7", " 7" and "07" name the same party.
QString keyText(const QString& key) {
    bool number = false;
    const qlonglong value = key.trimmed().toLongLong(&number);
    return number ? QString::number(value) : key.trimmed();
}

Status cancelled() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("导入已取消，未写入任何数据"));
}

} // namespace

QString ImportPreview::description() const {
    QStringList counts;
    if (sheets.size() == 5) { // the invoice workbook
        QString invoices = QStringLiteral("发票 %1 张").arg(sheets[HeaderSheet].rowCount);
        if (unreadableDates > 0)
            invoices += QStringLiteral("（其中 %1 张开票日期无法识别，按原样导入）").arg(unreadableDates);
        counts << invoices << QStringLiteral("明细 %1 行").arg(sheets[LineSheet].rowCount)
               << QStringLiteral("密码区 %1 行").arg(sheets[CipherSheet].rowCount)
               << QStringLiteral("购货单位 %1 个").arg(sheets[BuyerSheet].rowCount)
               << QStringLiteral("销货单位 %1 个").arg(sheets[SellerSheet].rowCount);
        return QStringLiteral("工作簿中有") + counts.join(QStringLiteral("，"));
    }
    for (const Sheet& sheet : sheets)
        counts << QStringLiteral("工作表“%1”共 %2 行").arg(sheet.sheetName).arg(sheet.rowCount);
    return counts.join(QStringLiteral("，"));
}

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
    const Status read = readRows(kind, file, reader, [&](const CheckedRow& row) {
        ImportPreview::Sheet& sheet = preview.sheets[row.sheet];
        if (sheet.rows.size() < kPreviewRows)
            sheet.rows.append(row.values);
        ++sheet.rowCount;
        preview.unreadableDates += row.unreadableDate ? 1 : 0;
        if (observer)
            observer(row.sheet, row.number, row.values);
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
    // The parties of the workbook by the key its invoices name them by → their key here.
    QHash<QString, QString> buyerKeys, sellerKeys;
    const QStringList& headerColumns = layout.sheets.first().columns;
    const int buyerColumn = int(headerColumns.indexOf(QStringLiteral("购货ID")));
    const int sellerColumn = int(headerColumns.indexOf(QStringLiteral("销货ID")));
    QStringList values;
    const Status read = readRows(kind, file, reader, [&](const CheckedRow& row) {
        const SheetLayout& sheetLayout = layout.sheets.at(row.sheet);
        const bool invoices = kind == ImportKind::Invoices;
        values = row.values;
        if (invoices && row.sheet == HeaderSheet) {
            const QString& number = values.at(sheetLayout.keyColumn);
            const Result<bool> stored = store.invoiceStored(number);
            if (!stored)
                return Status::failure(stored.status().kind(), QStringLiteral("数据库错误：") + stored.error());
            if (*stored)
                return Status::failure(ErrorKind::Conflict,
                                       where(sheetLayout, row.number) +
                                           QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(number));
            for (const auto& [column, keys] : {std::pair{buyerColumn, &buyerKeys}, std::pair{sellerColumn, &sellerKeys}}) {
                if (const auto here = keys->constFind(keyText(values.at(column))); here != keys->cend())
                    values[column] = *here;
            }
        }
        if (invoices && sheetLayout.keyFirst) {
            // A party is the one stored with the same name and number, or a new one.
            const QString key = keyText(values.takeFirst());
            const Result<std::optional<qint64>> stored = store.partyKey(*sheetLayout.table, values.at(0), values.at(1));
            if (!stored)
                return Status::failure(stored.status().kind(), where(sheetLayout, row.number) +
                                                                   QStringLiteral("：数据库错误：") + stored.error());
            qint64 id = stored->value_or(0);
            if (!stored->has_value()) {
                const Result<qint64> added = store.append(*sheetLayout.table, values);
                if (!added)
                    return Status::failure(added.status().kind(), where(sheetLayout, row.number) +
                                                                      QStringLiteral("：数据库错误：") + added.error());
                id = *added;
                ++counts.parties;
            }
            (row.sheet == BuyerSheet ? buyerKeys : sellerKeys).insert(key, QString::number(id));
        } else if (const Result<qint64> appended = store.append(*sheetLayout.table, values); !appended) {
            // Another workstation stored the number since it was looked for.
            if (invoices && row.sheet == HeaderSheet && appended.status().is(ErrorKind::Conflict))
                return Status::failure(ErrorKind::Conflict,
                                       where(sheetLayout, row.number) +
                                           QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(values.at(sheetLayout.keyColumn)));
            return Status::failure(appended.status().kind(), where(sheetLayout, row.number) +
                                                                 QStringLiteral("：数据库错误：") + appended.error());
        } else if (!invoices || row.sheet == HeaderSheet) {
            ++counts.rows;
        } else if (row.sheet == LineSheet) {
            ++counts.lines;
        } else {
            ++counts.cipherAreas;
        }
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
    if (kind == ImportKind::Invoices) {
        QStringList told{QStringLiteral("成功写入主发票数据：") + QString::number(counts.rows),
                         QStringLiteral("成功写入开出商品明细数据：") + QString::number(counts.lines)};
        // Workbooks of older releases hold neither.
        if (counts.cipherAreas > 0)
            told << QStringLiteral("成功写入密码区数据：") + QString::number(counts.cipherAreas);
        if (counts.parties > 0)
            told << QStringLiteral("新增购货单位和销货单位：") + QString::number(counts.parties);
        return told;
    }
    return {QStringLiteral("成功写入数据：") + QString::number(counts.rows)};
}

QString failureMessage(const QString& reason) {
    return QStringLiteral("有错误发生！\n") + reason;
}

} // namespace exchange
