#pragma once

#include "base/result.h"

#include <QSqlDatabase>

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

// Creates the tables and their indexes and the default content, in one transaction.
Status create(QSqlDatabase db);
// Brings a database of ours at `fromVersion` up to kVersion, in one transaction.
Status migrate(QSqlDatabase db, int fromVersion);

} // namespace schema
