#include "exchange/importer.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "base/numbertext.h"
#include "base/storedreading.h"
#include "store/importstore.h"
#include "store/invoicekinds.h"
#include "store/tables.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace exchange {

namespace {

constexpr int kProgressEvery = 500;

QString where(const SheetLayout& sheet, int row) {
    return QStringLiteral("工作表“%1”第 %2 行").arg(sheet.sheetName).arg(row);
}

QString whereSheet(const SheetLayout& sheet) {
    return QStringLiteral("工作表“%1”：").arg(sheet.sheetName);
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

// The heading row holds the sheet's columns; a sheet narrower than the columns it must have cannot
// be taken.
Status checkHeading(const SheetLayout& layout, const sheet::RowBytes* heading) {
    const int available = heading && heading->number == 1 ? int(heading->cells.size()) : 0;
    if (available >= layout.requiredColumns)
        return Status::success();
    QStringList missing;
    for (int c = available; c < layout.requiredColumns; ++c)
        missing << QStringLiteral("%1（%2）").arg(columnLetter(c), layout.columns.at(c));
    return Status::failure(
        QStringLiteral("工作表“%1”缺少列：%2").arg(layout.sheetName, missing.join(QStringLiteral("、"))));
}

QString textOf(std::string_view bytes) {
    return sheet::textOfUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The blanks QString::trimmed drops, as far as ASCII has them.
bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number as the export writes it, which the number check takes exactly as it stands:
// -?digits(.digits)?, short enough that no reading of it overflows.
bool isPlainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    return !whole.empty() && whole.size() <= 30 && allDigits(whole) && fraction.size() <= 30 && allDigits(fraction) &&
           (point == std::string_view::npos || !fraction.empty());
}

// A checked row's values as UTF-8, in the layout's column order: views into the reader's frame, or
// into `owned` where a value was rewritten (a trimmed number, a date in its stored form).
struct RowValues {
    std::vector<std::string_view> values;
    std::vector<std::string> owned;

    void resize(size_t columns) {
        values.assign(columns, std::string_view());
        owned.resize(columns);
    }
    void set(size_t column, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        owned[column].assign(utf8.constData(), size_t(utf8.size()));
        values[column] = owned[column];
    }
    QStringList texts() const {
        QStringList all;
        all.reserve(qsizetype(values.size()));
        for (const std::string_view v : values)
            all << textOf(v);
        return all;
    }
};

// The 发票号 of a row, the blanks around it dropped, or why the form would refuse it: a number it
// would refuse could not be found by typing it.
Status checkInvoiceNumber(const SheetLayout& layout, int rowNumber, int column, RowValues& row) {
    const std::string_view cell = row.values[size_t(column)];
    hemlun::InvoiceNumberProblem problem = hemlun::InvoiceNumberProblem::None;
    QString shown;
    if (isAscii(cell)) {
        const std::string_view number = trimmedAscii(cell);
        row.values[size_t(column)] = number;
        if (number.empty())
            problem = hemlun::InvoiceNumberProblem::Empty;
        else if (!allDigits(number))
            problem = hemlun::InvoiceNumberProblem::NotDigits;
        else if (number.size() > size_t(hemlun::kMaxInvoiceNumberLength))
            problem = hemlun::InvoiceNumberProblem::TooLong;
        if (problem != hemlun::InvoiceNumberProblem::None)
            shown = textOf(number);
    } else {
        shown = textOf(cell).trimmed();
        problem = hemlun::invoiceNumberProblem(shown);
        row.set(size_t(column), shown);
    }
    if (problem == hemlun::InvoiceNumberProblem::Empty)
        return Status::failure(where(layout, rowNumber, column) + QStringLiteral("：发票号不能为空"));
    if (problem != hemlun::InvoiceNumberProblem::None)
        return Status::failure(where(layout, rowNumber, column) + QStringLiteral("：") +
                               hemlun::invoiceNumberProblemText(problem) +
                               QStringLiteral("（单元格中是“%1”）").arg(visibleText(shown)));
    return Status::success();
}

// A number column's value: blanks hold no number; a number typed in full-width mode is still that
// number.
Status checkNumber(const SheetLayout& layout, int rowNumber, int column, RowValues& row) {
    const std::string_view cell = row.values[size_t(column)];
    if (isPlainNumber(cell))
        return Status::success();
    const QString text = textOf(cell);
    if (text.trimmed().isEmpty()) {
        row.values[size_t(column)] = std::string_view();
        return Status::success();
    }
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString ascii = plain ? text : hemlun::asciiNumberText(text);
    if (!hemlun::isNumeric(ascii))
        return Status::failure(where(layout, rowNumber, column) + QStringLiteral("：“%1”不是数字").arg(text));
    row.set(size_t(column), ascii.trimmed());
    return Status::success();
}

// 票种 and 税率类型 as stored: one of their values, or, left empty (a workbook written before they
// were), what the program takes for them.
Status kindsOf(const SheetLayout& layout, int rowNumber, RowValues& row) {
    const auto text = [&](int column) { return textOf(row.values[size_t(column)]).trimmed(); };
    if (layout.kindColumn >= 0) {
        const QString kind = text(layout.kindColumn);
        if (kind.isEmpty())
            row.set(size_t(layout.kindColumn), invoicekinds::special());
        else if (!invoicekinds::invoiceKinds().contains(kind))
            return Status::failure(where(layout, rowNumber, layout.kindColumn) +
                                   QStringLiteral("：“%1”不是专用发票或普通发票").arg(kind));
    }
    if (layout.rateKindColumn >= 0) {
        const QString kind = text(layout.rateKindColumn);
        if (kind.isEmpty())
            row.set(size_t(layout.rateKindColumn), invoicekinds::derivedRateKind(text(layout.rateColumn)));
        else if (!invoicekinds::rateKinds().contains(kind))
            return Status::failure(where(layout, rowNumber, layout.rateKindColumn) +
                                   QStringLiteral("：“%1”不是税率、征收率、免税或零税率").arg(kind));
    }
    return Status::success();
}

// A data row's values as they will be written, checked against the layout. An invoice date that
// cannot be read is kept as it stands (the check shows it; nothing is made up), and said in
// `unreadableDate`.
Status valuesOf(const SheetLayout& layout, const sheet::RowBytes& row, std::string_view emptyValue, RowValues& out,
                bool* unreadableDate) {
    *unreadableDate = false;
    const size_t columns = size_t(layout.columns.size());
    out.resize(columns);
    for (size_t c = 0; c < columns; ++c) {
        out.values[c] = c < row.cells.size() ? row.cells[c].text : std::string_view();
        // A damaged workbook's bytes that are no UTF-8 are stored as the replacement character,
        // never as they came.
        if (!QByteArrayView(out.values[c].data(), qsizetype(out.values[c].size())).isValidUtf8())
            out.set(c, textOf(out.values[c]));
        const int column = int(c);
        if (column == layout.keyColumn) {
            if (Status s = checkInvoiceNumber(layout, row.number, column, out); !s)
                return s;
        } else if (column == layout.dateColumn) {
            if (!hemlun::isStoredDateForm(out.values[c])) {
                const QDate date = hemlun::parseInvoiceDate(textOf(out.values[c]));
                *unreadableDate = !date.isValid();
                if (date.isValid())
                    out.set(c, date.toString(Qt::ISODate));
            }
        } else if (layout.numberColumns.contains(column)) {
            if (Status s = checkNumber(layout, row.number, column, out); !s)
                return s;
        }
        if (out.values[c].empty())
            out.values[c] = emptyValue;
    }
    return kindsOf(layout, row.number, out);
}

// One checked row of the import: the sheet's position in the layout, the row's number in its
// sheet and its values in the layout's column order.
struct CheckedRow {
    int sheet = 0;
    const SheetLayout* part = nullptr; // the sheet as named in the workbook (a continuation's own name)
    int number = 0;
    RowValues values;
    bool unreadableDate = false;
};
using RowTaker = std::function<Status(CheckedRow& row)>;
// Told when a sheet (or a continuation of it) has been read whole.
using PartDone = std::function<Status(const SheetLayout& part)>;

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
    return {BuyerSheet, SellerSheet, HeaderSheet, LineSheet, CipherSheet, VoidSheet, RedLetterSheet};
}

// An invoice whose total the capitals cannot say would print with them empty.
Status checkTotalSayable(const SheetLayout& layout, int rowNumber, const RowValues& row) {
    const auto cents = [&](const char* column) {
        const qsizetype c = layout.columns.indexOf(QString::fromUtf8(column));
        return c < 0 ? 0 : hemlun::readCents(textOf(row.values[size_t(c)])).value_or(0);
    };
    const qint64 total = cents("总金额"), sum = cents("不含税总额") + cents("总税额");
    if (hemlun::capitalsCanSay(total) && hemlun::capitalsCanSay(sum))
        return Status::success();
    return Status::failure(where(layout, rowNumber, int(layout.columns.indexOf(QStringLiteral("总金额")))) +
                           QStringLiteral("：") +
                           hemlun::tooLargeForCapitals(textOf(row.values[size_t(layout.keyColumn)])));
}

// Reads every sheet of the import and hands on each row once it is checked: its cells, and for
// invoices that no 发票号 comes twice among the headers (or the cipher areas), and that every line's
// and cipher area's 发票号 is one of the headers' (a line under a stored invoice, or none, would
// print under a header that does not add up to it).
Status readRows(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader, const RowTaker& take,
                const PartDone& partDone = {}) {
    const ImportLayout& layout = importLayout(kind);
    QStringList names;
    if (kind == ImportKind::Invoices) {
        const Result<QStringList> listed = sheet::sheetNames(file, reader);
        if (!listed)
            return listed.status();
        names = *listed;
    }
    const QByteArray emptyValue = layout.emptyValue.toUtf8();
    const std::string_view empty(emptyValue.constData(), size_t(emptyValue.size()));
    // 发票号 → its row, in the sheets that hold one row per invoice (the headers, cipher areas, void
    // marks and red-letter links).
    std::unordered_map<int, std::unordered_map<std::string, int>> rowsOf;
    const auto& headerRows = rowsOf[HeaderSheet];
    const auto oncePerInvoice = [](int sheet) {
        return sheet == HeaderSheet || sheet == CipherSheet || sheet == VoidSheet || sheet == RedLetterSheet;
    };
    std::string number;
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
            checked.part = &named;
            const Status read = sheet::streamSheetBytes(
                file, sheetName,
                [&](const sheet::RowBytes& row) -> Status {
                    if (!headingSeen) {
                        headingSeen = true;
                        if (Status heading = checkHeading(named, &row); !heading)
                            return heading;
                        if (row.number == 1)
                            return Status::success();
                    }
                    if (row.number < 2)
                        return Status::success();
                    if (Status valid = valuesOf(named, row, empty, checked.values, &checked.unreadableDate); !valid)
                        return valid;
                    if (named.keyColumn >= 0)
                        number.assign(checked.values.values[size_t(named.keyColumn)]);
                    if (kind == ImportKind::Invoices && oncePerInvoice(s)) {
                        if (const auto [first, added] = rowsOf[s].emplace(number, row.number); !added)
                            return Status::failure(where(named, row.number) +
                                                   QStringLiteral("：发票号“%1”在表中重复（第 %2 行已有）")
                                                       .arg(QString::fromStdString(number))
                                                       .arg(first->second));
                        if (s == HeaderSheet)
                            if (Status sayable = checkTotalSayable(named, row.number, checked.values); !sayable)
                                return sayable;
                    }
                    if (kind == ImportKind::Invoices && s != HeaderSheet && named.keyColumn >= 0 &&
                        headerRows.find(number) == headerRows.end())
                        return Status::failure(where(named, row.number) +
                                               QStringLiteral("：发票号“%1”不在工作表“%2”中，未导入任何发票")
                                                   .arg(QString::fromStdString(number), layout.sheets.first().sheetName));
                    checked.number = row.number;
                    return take(checked);
                },
                reader);
            if (!read)
                return read;
            if (!headingSeen)
                if (Status heading = checkHeading(named, nullptr); !heading)
                    return heading;
            if (partDone)
                if (Status done = partDone(named); !done)
                    return done;
        }
    }
    return Status::success();
}

// One reading of a party key, so that "7", " 7" and "07" name the same party.
std::string keyText(std::string_view key) {
    const std::string_view digits = trimmedAscii(key);
    if (!digits.empty() && digits.size() <= 18 && allDigits(digits)) {
        const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
        return std::string(digits.substr(first));
    }
    const QString text = textOf(key);
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    return (number ? QString::number(value) : text.trimmed()).toStdString();
}

Status cancelled() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("导入已取消，未写入任何数据"));
}

} // namespace

QString ImportPreview::description() const {
    QStringList counts;
    if (sheets.size() > SellerSheet) { // the invoice workbook
        QString invoices = QStringLiteral("发票 %1 张").arg(sheets[HeaderSheet].rowCount);
        if (unreadableDates > 0)
            invoices += QStringLiteral("（其中 %1 张开票日期无法识别，按原样导入）").arg(unreadableDates);
        counts << invoices << QStringLiteral("明细 %1 行").arg(sheets[LineSheet].rowCount)
               << QStringLiteral("密码区 %1 行").arg(sheets[CipherSheet].rowCount)
               << QStringLiteral("购货单位 %1 个").arg(sheets[BuyerSheet].rowCount)
               << QStringLiteral("销货单位 %1 个").arg(sheets[SellerSheet].rowCount);
        if (sheets[VoidSheet].rowCount > 0)
            counts << QStringLiteral("作废发票 %1 张").arg(sheets[VoidSheet].rowCount);
        if (sheets[RedLetterSheet].rowCount > 0)
            counts << QStringLiteral("红字发票 %1 张").arg(sheets[RedLetterSheet].rowCount);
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
            sheet.rows.append(row.values.texts());
        ++sheet.rowCount;
        preview.unreadableDates += row.unreadableDate ? 1 : 0;
        if (observer)
            observer(row.sheet, row.number, row.values.texts());
        return Status::success();
    });
    if (!read)
        return read;
    return preview;
}

Result<ImportCounts> importWorkbook(const Database& db, ImportKind kind, const QString& file,
                                    const sheet::ReaderOptions& reader, const ImportProgress& progress) {
    const ImportLayout& layout = importLayout(kind);
    const bool invoices = kind == ImportKind::Invoices;
    ImportStore store(db);
    if (Status s = store.begin(QFileInfo(file).fileName()); !s)
        return s;
    ImportCounts counts;
    qint64 written = 0;
    const auto databaseError = [](const Status& s, const QString& place) {
        return Status::failure(s.kind(), place + QStringLiteral("数据库错误：") + s.error());
    };
    const auto alreadyStored = [](const SheetLayout& part, int row, const QString& number) {
        return Status::failure(ErrorKind::Conflict, where(part, row) +
                                                        QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(number));
    };

    // The parties of the workbook by the key its invoices name them by → their key here; the rows
    // of a party sheet are looked for and added together once the sheet is read.
    std::unordered_map<std::string, std::string> buyerKeys, sellerKeys;
    std::vector<std::string> partyIds;
    std::vector<std::vector<std::string>> partyRows;
    const QStringList& headerColumns = layout.sheets.first().columns;
    const size_t buyerColumn = size_t(headerColumns.indexOf(QStringLiteral("购货ID")));
    const size_t sellerColumn = size_t(headerColumns.indexOf(QStringLiteral("销货ID")));

    // Sent in batches (a database server), the headers' numbers are looked for a batch at a time,
    // before the batch goes; kept with their rows to name the first one stored.
    std::vector<std::string> pendingNumbers;
    std::vector<int> pendingRows;
    QString pendingSheet;
    const auto firstStored = [&]() -> Status {
        if (pendingNumbers.empty())
            return Status::success();
        const Result<std::vector<std::string>> stored = store.storedAmong(pendingNumbers);
        if (!stored)
            return databaseError(stored.status(), QString());
        for (size_t i = 0; i < pendingNumbers.size() && !stored->empty(); ++i) {
            if (std::find(stored->cbegin(), stored->cend(), pendingNumbers[i]) != stored->cend()) {
                SheetLayout part = layout.sheets.first();
                part.sheetName = pendingSheet;
                return alreadyStored(part, pendingRows[i], QString::fromStdString(pendingNumbers[i]));
            }
        }
        return Status::success();
    };
    const auto sendBatch = [&](const SheetLayout& part) -> Status {
        if (Status checked = firstStored(); !checked)
            return checked;
        const Status sent = store.send();
        // Another workstation stored one of the numbers meanwhile: which, now that it is committed.
        if (sent.is(ErrorKind::Conflict))
            if (Status checked = firstStored(); !checked)
                return checked;
        if (!sent)
            return databaseError(sent, whereSheet(part));
        pendingNumbers.clear();
        pendingRows.clear();
        return Status::success();
    };
    constexpr qint64 kBatchBytes = 16 << 20;
    // The originals the workbook's red-letter invoices credit, each with the first row naming it.
    std::map<QString, std::pair<SheetLayout, int>> credited;

    const auto take = [&](CheckedRow& row) -> Status {
        const SheetLayout& part = *row.part;
        std::vector<std::string_view>& values = row.values.values;
        if (invoices && part.keyFirst) {
            partyIds.push_back(keyText(values.front()));
            partyRows.emplace_back(values.cbegin() + 1, values.cend());
        } else {
            if (invoices && row.sheet == HeaderSheet) {
                const std::string_view number = values.at(size_t(part.keyColumn));
                if (store.sendsInBatches()) {
                    pendingNumbers.emplace_back(number);
                    pendingRows.push_back(row.number);
                    pendingSheet = part.sheetName;
                } else {
                    const Result<bool> stored = store.invoiceStored(number);
                    if (!stored)
                        return databaseError(stored.status(), QString());
                    if (*stored)
                        return alreadyStored(part, row.number, textOf(number));
                }
                for (const auto& [column, keys] :
                     {std::pair{buyerColumn, &buyerKeys}, std::pair{sellerColumn, &sellerKeys}}) {
                    if (const auto here = keys->find(keyText(values.at(column))); here != keys->cend())
                        values[column] = here->second;
                }
            }
            if (const Result<qint64> appended = store.append(*part.table, values); !appended) {
                // Another workstation stored the number since it was looked for.
                if (invoices && row.sheet == HeaderSheet && appended.status().is(ErrorKind::Conflict))
                    return alreadyStored(part, row.number, textOf(values.at(size_t(part.keyColumn))));
                return databaseError(appended.status(), where(part, row.number) + QStringLiteral("："));
            }
            if (!invoices || row.sheet == HeaderSheet)
                ++counts.rows;
            else if (row.sheet == LineSheet)
                ++counts.lines;
            else if (row.sheet == CipherSheet)
                ++counts.cipherAreas;
            else if (row.sheet == VoidSheet)
                ++counts.voided;
            else {
                ++counts.redLetters;
                const int column = int(part.columns.indexOf(QStringLiteral("原发票号")));
                if (column >= 0 && size_t(column) < values.size())
                    credited.emplace(textOf(values.at(size_t(column))), std::pair{part, row.number});
            }
            if (store.heldBytes() >= kBatchBytes)
                if (Status sent = sendBatch(part); !sent)
                    return sent;
        }
        if (progress && ++written % kProgressEvery == 0 && !progress(written))
            return cancelled();
        return Status::success();
    };

    const auto partDone = [&](const SheetLayout& part) -> Status {
        if (!(invoices && part.keyFirst))
            return sendBatch(part);
        qint64 added = 0;
        const Result<std::vector<qint64>> keys = store.partyKeys(*part.table, partyRows, added);
        if (!keys)
            return databaseError(keys.status(), whereSheet(part));
        auto& keysHere = part.table == &tables::buyers() ? buyerKeys : sellerKeys;
        for (size_t i = 0; i < keys->size(); ++i)
            keysHere[partyIds[i]] = std::to_string((*keys)[i]);
        counts.parties += added;
        partyIds.clear();
        partyRows.clear();
        return Status::success();
    };

    if (Status read = readRows(kind, file, reader, take, partDone); !read) {
        // A header batch not yet looked for holds rows before the refused one: a number stored
        // among them is the first fault.
        if (!read.is(ErrorKind::Conflict) && !read.is(ErrorKind::Refused))
            if (Status checked = firstStored(); checked.is(ErrorKind::Conflict))
                return checked;
        return read;
    }
    // The red-letter invoices brought in hold to their originals as those issued here do, the
    // workbook's own and those stored before together.
    for (const auto& [original, first] : credited) {
        if (const Status held = store.refuseOverCredit(original); !held) {
            if (!held.is(ErrorKind::Refused))
                return databaseError(held, whereSheet(first.first));
            QString why = held.error();
            if (why.endsWith(QStringLiteral("。")))
                why.chop(1);
            return Status::failure(ErrorKind::Refused,
                                   where(first.first, first.second) + QStringLiteral("：") + why +
                                       QStringLiteral("，未导入任何发票"));
        }
    }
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
        if (counts.voided > 0)
            told << QStringLiteral("成功写入作废发票数据：") + QString::number(counts.voided);
        if (counts.redLetters > 0)
            told << QStringLiteral("成功写入红字发票数据：") + QString::number(counts.redLetters);
        return told;
    }
    return {QStringLiteral("成功写入数据：") + QString::number(counts.rows)};
}

QString failureMessage(const QString& reason) {
    return QStringLiteral("有错误发生！\n") + reason;
}

} // namespace exchange
