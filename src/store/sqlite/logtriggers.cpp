#include "store/sqlite/logtriggers.h"

#include "store/logrules.h"
#include "store/sqlquery.h"

#include <QStringList>

namespace sqlite {
namespace {

const QString kWho = QStringLiteral(
    "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) SELECT hemlun_log_now(), hemlun_log_account(), "
    "hemlun_log_workstation(), ");

// The row of `action`; inside a batch, one row of the batch's for all of its changes instead.
QString logged(const QString& action, const QString& object, const QString& content) {
    return kWho + QStringLiteral("'%1', %2, %3 WHERE hemlun_log_batch_action() IS NULL; ").arg(action, object, content) +
           kWho + QStringLiteral("hemlun_log_batch_action(), hemlun_log_batch_object(), '' WHERE "
                                 "hemlun_log_batch_action() IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 操作日志 WHERE "
                                 "ID > hemlun_log_batch_mark() AND 操作 = hemlun_log_batch_action()); ");
}

QString trigger(const QString& name, const QString& event, const QString& table, const QString& body) {
    return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4END")
        .arg(name, event, table, body);
}

} // namespace

Status createLogTriggers(QSqlDatabase db) {
    const QStringList statements = {
        trigger(QStringLiteral("hemlun_log_invoice_insert"), QStringLiteral("INSERT"), QStringLiteral("主信息"),
                logged(logrules::kCreated, QStringLiteral("NEW.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_invoice_update"), QStringLiteral("UPDATE"), QStringLiteral("主信息"),
                logged(logrules::kChanged, QStringLiteral("NEW.发票号"),
                       logrules::changedFields(QStringLiteral("%1 IS NOT %2")))),
        trigger(QStringLiteral("hemlun_log_invoice_delete"), QStringLiteral("DELETE"), QStringLiteral("主信息"),
                logged(logrules::kDeleted, QStringLiteral("OLD.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_void_insert"), QStringLiteral("INSERT"), QStringLiteral("作废发票"),
                logged(logrules::kVoided, QStringLiteral("NEW.发票号"), QStringLiteral("coalesce(NEW.作废原因, '')"))),
        trigger(QStringLiteral("hemlun_log_void_delete"), QStringLiteral("DELETE"), QStringLiteral("作废发票"),
                logged(logrules::kUnvoided, QStringLiteral("OLD.发票号"), QStringLiteral("''"))),
        trigger(QStringLiteral("hemlun_log_account_insert"), QStringLiteral("INSERT"), QStringLiteral("用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"),
                       QStringLiteral("'%1'").arg(logrules::kAccountAdded))),
        trigger(QStringLiteral("hemlun_log_account_update"), QStringLiteral("UPDATE"), QStringLiteral("用户表"),
                logged(logrules::kAccount, QStringLiteral("NEW.用户名"),
                       logrules::accountChange(QStringLiteral("%1 IS NOT %2")))),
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
