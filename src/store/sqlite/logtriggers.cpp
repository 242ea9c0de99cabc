#include "store/sqlite/logtriggers.h"

#include "store/logrules.h"
#include "store/sqlquery.h"

#include <QStringList>

namespace sqlite {
namespace {

QString who() {
    return QStringLiteral("INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) SELECT hemlun_log_now(), "
                          "hemlun_log_account(), hemlun_log_workstation(), ");
}

// Inside a batch, one row of the batch's for all of its changes.
QString batched() {
    return who() + QStringLiteral("hemlun_log_batch_action(), hemlun_log_batch_object(), '' WHERE "
                                  "hemlun_log_batch_action() IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 操作日志 WHERE "
                                  "ID > hemlun_log_batch_mark() AND 操作 = hemlun_log_batch_action()); ");
}

// The row of `action`; inside a batch, the batch's row instead.
QString logged(const QString& action, const QString& object, const QString& content) {
    return who() +
           QStringLiteral("'%1', %2, %3 WHERE hemlun_log_batch_action() IS NULL; ").arg(action, object, content) +
           batched();
}

// A 修改 of the invoice `number` saying `content`: added to the row the transaction already wrote
// for that invoice (a line's change and then its totals' are one action; a line written with a new
// invoice or gone with a deleted one is the 新增's or the 删除's), else a row of its own while the
// invoice is there. Nothing when nothing moved.
QString changed(const QString& number, const QString& content) {
    return QStringLiteral("UPDATE 操作日志 SET 内容 = 内容 || '；' || (%3) WHERE ID = hemlun_log_pending(%1) AND "
                          "操作 = '%2' AND hemlun_log_batch_action() IS NULL AND (%3) <> ''; ")
               .arg(number, logrules::kChanged, content) +
           who() +
           QStringLiteral("'%2', %1, c FROM (SELECT %3 AS c) WHERE c <> '' AND hemlun_log_batch_action() IS NULL AND "
                          "hemlun_log_pending(%1) IS NULL AND EXISTS (SELECT 1 FROM 主信息 WHERE 发票号 = %1); ")
               .arg(number, logrules::kChanged, content) +
           batched();
}

QString trigger(const QString& name, const QString& event, const QString& table, const QString& body) {
    return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4END")
        .arg(name, event, table, body);
}

} // namespace

Status createLogTriggers(QSqlDatabase db) {
    const QString isNot = QStringLiteral("%1 IS NOT %2");
    const QStringList statements = {
        trigger(QStringLiteral("hemlun_log_written"), QStringLiteral("INSERT"), QStringLiteral("操作日志"),
                QStringLiteral("SELECT hemlun_log_wrote(NEW.ID, NEW.对象); ")),
        trigger(QStringLiteral("hemlun_log_invoice_insert"), QStringLiteral("INSERT"), QStringLiteral("主信息"),
                logged(logrules::kCreated, QStringLiteral("NEW.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_invoice_update"), QStringLiteral("UPDATE"), QStringLiteral("主信息"),
                changed(QStringLiteral("NEW.发票号"), logrules::changedFields(isNot))),
        trigger(QStringLiteral("hemlun_log_invoice_delete"), QStringLiteral("DELETE"), QStringLiteral("主信息"),
                logged(logrules::kDeleted, QStringLiteral("OLD.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_line_insert"), QStringLiteral("INSERT"), QStringLiteral("开出商品明细"),
                changed(QStringLiteral("NEW.发票号"), logrules::lineAdded())),
        trigger(QStringLiteral("hemlun_log_line_update"), QStringLiteral("UPDATE"), QStringLiteral("开出商品明细"),
                changed(QStringLiteral("NEW.发票号"), logrules::lineChanged(isNot))),
        trigger(QStringLiteral("hemlun_log_line_delete"), QStringLiteral("DELETE"), QStringLiteral("开出商品明细"),
                changed(QStringLiteral("OLD.发票号"), logrules::lineRemoved())),
        trigger(QStringLiteral("hemlun_log_void_insert"), QStringLiteral("INSERT"), QStringLiteral("作废发票"),
                logged(logrules::kVoided, QStringLiteral("NEW.发票号"), QStringLiteral("coalesce(NEW.作废原因, '')"))),
        trigger(QStringLiteral("hemlun_log_void_delete"), QStringLiteral("DELETE"), QStringLiteral("作废发票"),
                logged(logrules::kUnvoided, QStringLiteral("OLD.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_account_insert"), QStringLiteral("INSERT"), QStringLiteral("用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"),
                       QStringLiteral("'%1'").arg(logrules::kAccountAdded))),
        trigger(QStringLiteral("hemlun_log_account_update"), QStringLiteral("UPDATE"), QStringLiteral("用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"), logrules::accountChange(isNot))),
        trigger(QStringLiteral("hemlun_log_account_delete"), QStringLiteral("DELETE"), QStringLiteral("用户表"),
                logged(logrules::kAccount, QStringLiteral("OLD.用户名"),
                       QStringLiteral("'%1'").arg(logrules::kAccountRemoved)))};
    for (const QString& statement : statements) {
        sql::Query q(db);
        if (Status s = sql::exec(q, statement); !s)
            return s;
    }
    return Status::success();
}

} // namespace sqlite
