#include "store/sqlite/logtriggers.h"

#include "store/logrules.h"
#include "store/sqlite/statements.h"

#include <QStringList>
#include <sqlite3.h>

namespace sqlite {
namespace {

const QString kWho = QStringLiteral(
    "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) SELECT hemlun_log_now(), hemlun_log_account(), "
    "hemlun_log_workstation(), ");

// Inside a batch, one row of the batch's for all of its changes.
const QString kBatched = kWho + QStringLiteral(
    "hemlun_log_batch_action(), hemlun_log_batch_object(), '' WHERE hemlun_log_batch_action() IS NOT NULL AND "
    "NOT EXISTS (SELECT 1 FROM 操作日志 WHERE ID > hemlun_log_batch_mark() AND 操作 = hemlun_log_batch_action()); ");

// The row of `action`; inside a batch, the batch's row instead.
QString logged(const QString& action, const QString& object, const QString& content) {
    return kWho +
           QStringLiteral("'%1', %2, %3 WHERE hemlun_log_batch_action() IS NULL; ").arg(action, object, content) +
           kBatched;
}

// A 修改 of the invoice `number` saying `content` (`condition` holding), when something moved: added
// to the row the transaction already wrote for that invoice (a line's change and then its totals'
// are one action; a line written with a new invoice is its 新增), else a row of its own. `content`
// is a call of one of the connection's functions, short to read twice.
QString changed(const QString& number, const QString& content, const QString& condition = QString()) {
    return QStringLiteral("UPDATE 操作日志 SET 内容 = 内容 || '；' || %3 WHERE ID = hemlun_log_pending(%2) AND 操作 = '%1' "
                          "AND hemlun_log_batch_action() IS NULL AND %3 <> ''; ")
               .arg(logrules::kChanged, number, content) +
           kWho +
           QStringLiteral("'%1', %2, c FROM (SELECT %3 AS c) WHERE c <> '' AND hemlun_log_batch_action() IS NULL AND "
                          "hemlun_log_pending(%2) IS NULL%4; ")
               .arg(logrules::kChanged, number, content, condition) +
           kBatched;
}

// A line's change is its invoice's while the invoice is there: a line gone with a deleted invoice
// is the 删除's.
QString ofAnInvoice(const QString& number) {
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM 主信息 WHERE 发票号 = %1)").arg(number);
}

// hemlun_log_changes(OLD.a, NEW.a, …) and its siblings (see logfunctions.h) on `columns`.
QString pairsOf(const QString& function, const QStringList& columns) {
    QStringList values;
    for (const QString& column : columns)
        values << QStringLiteral("OLD.%1, NEW.%1").arg(column);
    return QStringLiteral("%1(%2)").arg(function, values.join(QStringLiteral(", ")));
}

// hemlun_log_line('新增商品明细', NEW.商品名称, …): the line `row` shown whole.
QString lineWhole(const QString& what, const QString& row) {
    QStringList values{QStringLiteral("'%1'").arg(what)};
    for (const QString& column : logrules::lineSummaryColumns())
        values << row + QLatin1Char('.') + column;
    return QStringLiteral("hemlun_log_line(%1)").arg(values.join(QStringLiteral(", ")));
}

// `on`: when it runs, "AFTER INSERT ON 主信息".
QString trigger(const QString& name, const QString& on, const QString& body) {
    return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 %2 BEGIN %3END; ").arg(name, on, body);
}

// Every trigger, in one text: made in one call and one transaction of the connection's own schema.
QByteArray allTriggers() {
    const QString newNumber = QStringLiteral("NEW.发票号");
    const QString oldNumber = QStringLiteral("OLD.发票号");
    const QString nothing = QStringLiteral("''");
    const QStringList triggers = {
        // Each row names the last row its transaction wrote (the transaction's end forgets it).
        trigger(QStringLiteral("hemlun_log_written"), QStringLiteral("AFTER INSERT ON 操作日志"),
                QStringLiteral("SELECT hemlun_log_wrote(NEW.ID, NEW.对象); ")),
        trigger(QStringLiteral("hemlun_log_invoice_insert"), QStringLiteral("AFTER INSERT ON 主信息"),
                logged(logrules::kCreated, newNumber, nothing)),
        trigger(QStringLiteral("hemlun_log_invoice_update"), QStringLiteral("AFTER UPDATE ON 主信息"),
                changed(newNumber, pairsOf(QStringLiteral("hemlun_log_changes"), logrules::headerColumns()))),
        trigger(QStringLiteral("hemlun_log_invoice_delete"), QStringLiteral("AFTER DELETE ON 主信息"),
                logged(logrules::kDeleted, oldNumber, nothing)),
        trigger(QStringLiteral("hemlun_log_line_insert"), QStringLiteral("AFTER INSERT ON 开出商品明细"),
                changed(newNumber, lineWhole(logrules::kLineAdded, QStringLiteral("NEW")), ofAnInvoice(newNumber))),
        trigger(QStringLiteral("hemlun_log_line_update"), QStringLiteral("AFTER UPDATE ON 开出商品明细"),
                changed(newNumber, pairsOf(QStringLiteral("hemlun_log_line_change"), logrules::lineColumns()),
                        ofAnInvoice(newNumber))),
        trigger(QStringLiteral("hemlun_log_line_delete"), QStringLiteral("AFTER DELETE ON 开出商品明细"),
                changed(oldNumber, lineWhole(logrules::kLineRemoved, QStringLiteral("OLD")), ofAnInvoice(oldNumber))),
        trigger(QStringLiteral("hemlun_log_void_insert"), QStringLiteral("AFTER INSERT ON 作废发票"),
                logged(logrules::kVoided, newNumber, QStringLiteral("coalesce(NEW.作废原因, '')"))),
        trigger(QStringLiteral("hemlun_log_void_delete"), QStringLiteral("AFTER DELETE ON 作废发票"),
                logged(logrules::kUnvoided, oldNumber, nothing)),
        trigger(QStringLiteral("hemlun_log_account_insert"), QStringLiteral("AFTER INSERT ON 用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"),
                       QStringLiteral("'%1'").arg(logrules::kAccountAdded))),
        trigger(QStringLiteral("hemlun_log_account_update"), QStringLiteral("AFTER UPDATE ON 用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"),
                       logrules::accountChange(QStringLiteral("%1 IS NOT %2")))),
        trigger(QStringLiteral("hemlun_log_account_delete"), QStringLiteral("AFTER DELETE ON 用户表"),
                logged(logrules::kAccount, QStringLiteral("OLD.用户名"),
                       QStringLiteral("'%1'").arg(logrules::kAccountRemoved)))};
    // A savepoint, not BEGIN: it holds inside a transaction as well as outside one.
    return (QStringLiteral("SAVEPOINT hemlun_log_triggers; ") + triggers.join(QString()) +
            QStringLiteral("RELEASE hemlun_log_triggers;"))
        .toUtf8();
}

} // namespace

Status createLogTriggers(sqlite3* handle) {
    static const QByteArray statements = allTriggers();
    if (sqlite3_exec(handle, statements.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Said as the write that asked for the triggers would say it (a read-only file, a full disk).
        const Status failed = failure(handle);
        sqlite3_exec(handle, "ROLLBACK TO hemlun_log_triggers; RELEASE hemlun_log_triggers;", nullptr, nullptr,
                     nullptr);
        return failed;
    }
    return Status::success();
}

Result<bool> logTriggersMade(sqlite3* handle) {
    // Made in one savepoint: one of them stands for all.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger' AND name = 'hemlun_log_written'",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return Status::failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Status::failure(QString::fromUtf8(sqlite3_errstr(rc)));
    return rc == SQLITE_ROW;
}

} // namespace sqlite
