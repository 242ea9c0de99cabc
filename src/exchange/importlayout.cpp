#include "exchange/importlayout.h"

#include "store/tables.h"

namespace exchange {

namespace {

// Buyers and sellers write an empty cell as one ideographic space, as the list windows ask for a
// blank where a value is to be empty.
const QString kIdeographicSpace = QString(QChar(0x3000));

// The first version whose new columns were added at the end of their sheets.
constexpr int kFirstTrailingVersion = 13;

// The sheet that fills `table`: its columns in stored order without the row key and version; numbers (a
// quantity included) must be numbers, 开票日期 a date, and 发票号 ties headers and lines together.
SheetLayout sheetFor(const QString& sheetName, const tables::Table& table) {
    SheetLayout sheet{&table, sheetName, table.names(false), {}, -1, -1};
    int position = 0;
    for (const tables::Column& column : table.columns) {
        if (column.isBookkeeping())
            continue;
        // Columns of version 13 on may be missing from older workbooks: they come last.
        if (column.sinceVersion < kFirstTrailingVersion)
            sheet.requiredColumns = position + 1;
        if (column.name == QStringLiteral("票种"))
            sheet.kindColumn = position;
        if (column.name == QStringLiteral("税率类型"))
            sheet.rateKindColumn = position;
        if (column.name == QStringLiteral("税率"))
            sheet.rateColumn = position;
        if (column.type == tables::Type::Number || column.role == tables::Role::Quantity)
            sheet.numberColumns.insert(position);
        if (column.role == tables::Role::Date)
            sheet.dateColumn = position;
        if (column.name == QStringLiteral("发票号"))
            sheet.keyColumn = position;
        ++position;
    }
    return sheet;
}

ImportLayout makeLayout(ImportKind kind) {
    switch (kind) {
    case ImportKind::Buyers:
        return {kind,
                QStringLiteral("购货单位导入"),
                QStringLiteral("购货单位.xls"),
                {sheetFor(QStringLiteral("Sheet1"), tables::buyers())},
                kIdeographicSpace};
    case ImportKind::Sellers:
        return {kind,
                QStringLiteral("销货单位导入"),
                QStringLiteral("销货单位.xls"),
                {sheetFor(QStringLiteral("Sheet1"), tables::sellers())},
                kIdeographicSpace};
    case ImportKind::Goods:
        return {kind,
                QStringLiteral("商品信息导入"),
                QStringLiteral("商品信息.xls"),
                {sheetFor(QStringLiteral("Sheet1"), tables::goods())},
                QString()};
    case ImportKind::Invoices:
        break;
    }
    // 单价 comes before 含税单价 in the lines' sheet, as in the table.
    SheetLayout headers = sheetFor(tables::invoiceHeaders().name, tables::invoiceHeaders());
    SheetLayout lines = sheetFor(tables::invoiceLines().name, tables::invoiceLines());
    headers.continues = lines.continues = true;
    // The cipher areas and the parties the invoices name, as the export writes them; older
    // workbooks have only the first two sheets.
    SheetLayout cipher = sheetFor(tables::cipherAreas().name, tables::cipherAreas());
    cipher.optional = true;
    QVector<SheetLayout> sheets{headers, lines, cipher};
    for (const tables::Table* party : {&tables::buyers(), &tables::sellers()}) {
        SheetLayout sheet = sheetFor(party->name, *party);
        sheet.optional = sheet.keyFirst = true;
        sheet.columns.prepend(QStringLiteral("ID"));
        sheets.append(sheet);
    }
    // The marks of the voided invoices and the links of the red-letter ones, so that they import as
    // they were.
    for (const tables::Table* status : {&tables::voidMarks(), &tables::redLetterLinks()}) {
        SheetLayout sheet = sheetFor(status->name, *status);
        sheet.optional = true;
        sheets.append(sheet);
    }
    return {kind, QStringLiteral("已开发票导入"), QStringLiteral("发票信息.xls"), sheets, QString()};
}

} // namespace

const ImportLayout& importLayout(ImportKind kind) {
    static const ImportLayout layouts[] = {makeLayout(ImportKind::Buyers), makeLayout(ImportKind::Sellers),
                                           makeLayout(ImportKind::Goods), makeLayout(ImportKind::Invoices)};
    return layouts[int(kind)];
}

QString continuationName(const QString& sheetName, int n) {
    return QStringLiteral("%1(%2)").arg(sheetName).arg(n);
}

QString columnLetter(int position) {
    QString letters;
    for (int n = position + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace exchange
