#pragma once

#include "base/result.h"

#include <QStringList>

class Database;

// The data check's repairs, offered only where the right value is certain. Each runs in one
// transaction and first writes what it changes, old values included, to the repair log in the data
// folder; when the log cannot be written nothing is changed.
namespace repairs {

// 数据检查.log in the data folder: one line per change, with the time.
QString logPath(const QString& dataFolder);

// Gives each invoice whose header totals differ from its lines the sums of its lines. An invoice
// whose number repeats is left as it is: which of them the lines belong to is not certain.
// Returns one line per invoice: "已重算合计", the number and the old and new totals, tab-separated.
Result<QStringList> recomputeTotals(const Database& db, const QString& dataFolder);

// Rewrites each 开票日期 that reads as a date but is not stored as yyyy-MM-dd so, raising the
// invoice's row version. Returns one line per invoice: "已规范日期", the number, old and new date.
Result<QStringList> normaliseDates(const Database& db, const QString& dataFolder);

// Deletes the lines and cipher rows whose invoice is gone. Returns one line per deleted row:
// "已删除明细" or "已删除密码区", the number and the row's content.
Result<QStringList> deleteOrphans(const Database& db, const QString& dataFolder);

} // namespace repairs
