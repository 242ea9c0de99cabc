#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace schema {

// Marks the file as ours (PRAGMA application_id): "HMLN".
constexpr int kApplicationId = 0x484D4C4E;
// PRAGMA user_version of the schema this program writes. 1: the nine tables; 2: adds 打印机校准;
// 3: every readable 开票日期 stored as yyyy-MM-dd.
constexpr int kVersion = 3;

// The option string a new database starts with: every group printed but the QR code, one-line
// check-code layout.
inline const QString kDefaultPrintOptions = QStringLiteral("1,1,1,1,1,1,1,1,1,0,1,0");
inline const QString kDefaultTemplateFolder = QStringLiteral("默认模板");

// Whether a database of ours at PRAGMA user_version `version` can be opened by this program: one
// of the versions it wrote.
bool isKnownVersion(int version);

// The columns of `table` in a database being checked; an empty list when there is no such table.
using ColumnReader = std::function<Result<QStringList>(const QString& table)>;

// What a database of ours at a known `version` lacks of the tables and columns that version has,
// in the operator's words ("数据表“主信息”", "数据表“用户表”的列“密码”"); empty text when it has them
// all. Extra tables and columns are no fault. A failure of `columnsOf` is passed on.
Result<QString> missingPart(int version, const ColumnReader& columnsOf);

// Creates the tables and their indexes and the default content, in one transaction.
Status create(QSqlDatabase db);
// Brings a database of ours at `fromVersion` up to kVersion, in one transaction.
Status migrate(QSqlDatabase db, int fromVersion);

} // namespace schema
