#pragma once

#include <QString>

// What the log of who did what (操作日志) writes for each change of the stored data. The same rules
// serve both engines: the embedded file runs them in triggers of its own connection, the server in
// triggers of its own, so a change leaves the same row whichever engine keeps the data. Both engines
// offer the functions named here: hemlun_log_now(), hemlun_log_account(), hemlun_log_workstation()
// (who acts, where and when) and hemlun_log_text(v) (a value as the log shows it: text as it is,
// a number in its shortest plain digits, nothing as empty text).
namespace logrules {

// The log's actions, as the operator reads them.
inline const QString kCreated = QStringLiteral("新增");
inline const QString kChanged = QStringLiteral("修改");
inline const QString kDeleted = QStringLiteral("删除");
inline const QString kPrinted = QStringLiteral("打印");
inline const QString kVoided = QStringLiteral("作废");
inline const QString kUnvoided = QStringLiteral("取消作废");
inline const QString kRedLetter = QStringLiteral("红字");
inline const QString kImported = QStringLiteral("导入");
inline const QString kRestored = QStringLiteral("恢复");
inline const QString kRepaired = QStringLiteral("修复");
inline const QString kAccount = QStringLiteral("账户");

// Every action, in the order the log window offers them.
const QStringList& actions();

// An SQL expression, inside a row trigger of 主信息, for the 内容 of a change of an invoice's
// header: each of the operator's columns that changed as "列：旧→新", in stored order, joined by
// "；" (empty when only the row version moved, as a change of its lines that keeps the totals does).
// `differs` is the dialect's test of two values differing, NULLs included, with %1 and %2 for them.
QString changedFields(const QString& differs);

// The columns the 内容 of those rows name, in the order they name them, for an engine that puts the
// text together in functions of its own (the embedded file) rather than by the SQL below: the
// operator's columns of 主信息; a line's 商品名称 and then every other column but 发票号 (a change);
// its 商品名称 and then what a line shown whole holds besides (an added or deleted line).
const QStringList& headerColumns();
const QStringList& lineColumns();
const QStringList& lineSummaryColumns();
inline const QString kLineAdded = QStringLiteral("新增商品明细");
inline const QString kLineChanged = QStringLiteral("修改商品明细");
inline const QString kLineRemoved = QStringLiteral("删除商品明细");

// SQL expressions, inside a row trigger of 开出商品明细, for what happened to a goods line, as the
// 修改 row of its invoice tells it: "新增商品明细：商品名称：钢材，数量：2，…" and "删除商品明细：…" with
// the line's name and what else it holds of its quantity, price, amount and tax; "修改商品明细：商品名称：
// A→B，数量：1→2" with the line's name (as it was, or its change) and every other column that moved,
// empty when none did. Several of these and the totals' changes join into one row by "；".
QString lineAdded();
QString lineChanged(const QString& differs);
QString lineRemoved();

// The same for a change of an account in 用户表: "用户名：旧→新", "修改密码" (or "清除密码" when the
// password is emptied), joined by "；".
QString accountChange(const QString& differs);

// The 内容 of the other rows of an account.
inline const QString kAccountAdded = QStringLiteral("新增账户");
inline const QString kAdministratorAdded = QStringLiteral("新增管理员账户");
inline const QString kAccountRemoved = QStringLiteral("删除账户");
inline const QString kPasswordChanged = QStringLiteral("修改密码");
// "用户名：旧→新"
QString renamed(const QString& from, const QString& to);

} // namespace logrules
