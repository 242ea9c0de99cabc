#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <functional>

namespace schema {

// The version of the schema this program writes, stamped in each database. 1: the nine tables;
// 2: adds 打印机校准; 3: every readable 开票日期 stored as yyyy-MM-dd; 4: 发票号 unique in 主信息
// (kept a plain index in a file that already repeats a number); 5: the index of the lines by rate
// with their amounts in cents, for the statistics; 6: the row version of 主信息; 7: that index holds
// the plain amounts, which the statements read into cents; 8: an index of the invoice dates not
// written yyyy-MM-dd, so a date range reads through indexes alone; 9: the server's function that adds
// a goods line and rewrites its invoice's totals in one call (the embedded file is unchanged);
// 10: 发票领用存, the rolls of stock received, and the index of the invoices by 地区代码 that the
// rolls' sheets are counted through; 11: the server's row naming the workstation that makes the
// daily automatic backup (the embedded file is unchanged); 12: 作废发票, the marks of voided
// invoices; 13: each invoice's 票种, each line's 税率类型 and 红字发票, the links of red-letter
// invoices; 14: 操作日志, the log of who did what, written in the transaction of each change (on the
// server by its triggers); 15: the server's log also follows the goods lines (开出商品明细), a line's
// change joining its invoice's 修改 row (the embedded file is unchanged).
constexpr int kVersion = 15;

// Marks a database file as ours (SQLite's application_id): "HMLN". A backup's database carries it
// whichever engine keeps the live data.
constexpr int kApplicationId = 0x484D4C4E;

// The option string a new database starts with: every group printed but the QR code, one-line
// check-code layout.
inline const QString kDefaultPrintOptions = QStringLiteral("1,1,1,1,1,1,1,1,1,0,1,0");
inline const QString kDefaultTemplateFolder = QStringLiteral("默认模板");

// Whether a database of ours at schema version `version` can be opened by this program: one
// of the versions it wrote.
bool isKnownVersion(int version);

// The columns of `table` in a database being checked; an empty list when there is no such table.
using ColumnReader = std::function<Result<QStringList>(const QString& table)>;

// What a database of ours at a known `version` lacks of the tables and columns that version has,
// in the operator's words ("数据表“主信息”", "数据表“用户表”的列“密码”"); empty text when it has them
// all. Extra tables and columns are no fault. A failure of `columnsOf` is passed on.
Result<QString> missingPart(int version, const ColumnReader& columnsOf);

// A trigger, view or rule the program did not make: its kind as the dialect's statement gives it
// ('trigger', 'view', 'rule') and its name.
struct ForeignObject {
    QString kind;
    QString name;
};

// The object in the operator's words: 触发器“清空买方”.
QString describe(const ForeignObject& object);

// Why a database carrying `objects` (not empty) is refused, naming them.
QString foreignObjectsText(const QVector<ForeignObject>& objects);

// The triggers, views and rules of the database `db` that the program did not make. A failure says
// SQLite's or the server's reason.
Result<QVector<ForeignObject>> foreignObjects(const QSqlDatabase& db);

} // namespace schema
