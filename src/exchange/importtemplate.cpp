/*
 * Builds an empty import workbook: each required sheet of the kind's layout becomes a sheet headed
 * by the layout's columns, typed as date, number or text, and the file is written only at commit.
 */
#include "exchange/importtemplate.h"

#include "exchange/workbookwriter.h"

#include <QFileInfo>

namespace exchange {

// The preset name keeps everything before its last dot, so "购货单位.xls" becomes "购货单位.xlsx".
QString importTemplateName(ImportKind kind) {
    return QFileInfo(importLayout(kind).presetFile).completeBaseName() + QStringLiteral(".xlsx");
}

Status writeImportTemplate(ImportKind kind, const QString& path) {
    WorkbookWriter writer(path);
    if (Status s = writer.open(); !s)
        return s;
    for (const SheetLayout& sheet : importLayout(kind).sheets) {
        if (sheet.optional)
            continue; // the export's own sheets, which a workbook typed by hand does without
        QList<WorkbookWriter::Column> columns;
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const WorkbookWriter::Kind cellKind = c == sheet.dateColumn ? WorkbookWriter::Kind::Date
                                                  : sheet.numberColumns.contains(c)
                                                      ? WorkbookWriter::Kind::Number
                                                      : WorkbookWriter::Kind::Text;
            // Width is twice the heading's length plus 4: a four-character heading gets 12.
            columns.append({sheet.columns.at(c), cellKind, sheet.columns.at(c).size() * 2.0 + 4});
        }
        writer.addSheet(sheet.sheetName, columns);
    }
    return writer.commit();
}

} // namespace exchange
