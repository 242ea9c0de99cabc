#pragma once

#include "base/result.h"
#include "exchange/sheet/sheetframe.h"

#include <QStringList>
#include <functional>

// The two workbook formats the import takes. They run inside hemlun-sheet only: a malformed file
// may crash a parser, and that must not take the program down.
namespace sheet {

// Receives each row with at least one value, in sheet order: its first `count` cells, the last of
// them not empty. The cells are the reader's, reused for the next row.
using RowSink = std::function<void(int number, const std::vector<RawCell>& cells, size_t count)>;

// Columns past this are ignored: every layout the import knows has at most 17.
constexpr int kMaxColumns = 64;

// The position of `wanted` among a workbook's sheet names, letter case and surrounding blanks
// aside; refused when there is none or more than one.
Result<qsizetype> findSheet(const QStringList& names, const QString& wanted);

// Excel 97 (BIFF8) through FreeXL.
Result<QStringList> xlsSheetNames(const QString& path);
Status readXls(const QString& path, const QString& sheetName, const RowSink& sink);

// Office Open XML through QuaZip: the sheet scanned as a stream of bytes (XmlScanner), the small
// parts through QXmlStreamReader; shared and inline strings, numbers, booleans, and dates
// recognised by their number format.
Result<QStringList> xlsxSheetNames(const QString& path);
Status readXlsx(const QString& path, const QString& sheetName, const RowSink& sink);

// The number text of a spreadsheet number (no exponent, 15 significant digits) and the date text
// of a serial day number in the 1900 or 1904 date system.
QString numberCellText(double value);
QString serialDateText(double serial, bool base1904);

} // namespace sheet
