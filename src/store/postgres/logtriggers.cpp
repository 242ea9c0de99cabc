#include "store/postgres/logtriggers.h"

#include "store/logrules.h"
#include "store/sqlquery.h"

#include <QStringList>

namespace postgresql {
namespace {

Status run(QSqlDatabase db, const QString& statement, const QVariantList& values = {}) {
    sql::Query query(db);
    return sql::exec(query, statement, values);
}

// The rows' stamp: the server's clock; the session's login when it is one of the database's
// accounts (so no account can write another's name), else the account the program set for the
// session; the workstation the program named at connect, else the client's address.
const QStringList kFunctions = {
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_now() RETURNS text LANGUAGE sql STABLE AS $$ "
                   "SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS') $$"),
    QStringLiteral(
        "CREATE OR REPLACE FUNCTION hemlun_log_account() RETURNS text LANGUAGE sql STABLE AS $$ "
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_roles g, pg_roles u WHERE g.rolname = current_database() || '_clerk' "
        "AND u.rolname = session_user AND NOT u.rolsuper AND pg_has_role(u.oid, g.oid, 'MEMBER')) "
        "THEN CAST(session_user AS text) "
        "ELSE coalesce(nullif(current_setting('hemlun.account', true), ''), CAST(session_user AS text)) END $$"),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_workstation() RETURNS text LANGUAGE sql STABLE AS $$ "
                   "SELECT coalesce(nullif(current_setting('hemlun.workstation', true), ''), "
                   "host(inet_client_addr()), '') $$"),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_text(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ "
                   "SELECT coalesce(v, '') $$"),
    // A double as jsonb writes it: the shortest digits that read back the same, never an exponent.
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_text(v double precision) RETURNS text LANGUAGE sql "
                   "IMMUTABLE AS $$ SELECT coalesce(CAST(to_jsonb(v) AS text), '') $$"),
    // The owner's bulk work, and no one else's.
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_quiet(rel oid) RETURNS boolean LANGUAGE sql STABLE AS $$ "
                   "SELECT coalesce(current_setting('hemlun.bulk', true), '') = 'on' AND "
                   "pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = rel), 'MEMBER') $$"),
    // One row; inside a batch (an import, a repair: hemlun.batch_action set in its transaction), one
    // row of the batch for all of its changes instead. A session that sets a batch itself only
    // gathers its rows into one, still under its account; no other action can be named so.
    QStringLiteral(
        "CREATE OR REPLACE FUNCTION hemlun_log_write(action text, object text, content text) RETURNS void "
        "LANGUAGE plpgsql AS $f$ DECLARE batch text := current_setting('hemlun.batch_action', true); "
        "batch_object text := coalesce(current_setting('hemlun.batch_object', true), ''); row_id bigint; BEGIN "
        "IF batch IS NULL OR batch NOT IN ('%1', '%2') THEN "
        "INSERT INTO 操作日志(操作, 对象, 内容) VALUES(action, object, content) RETURNING ID INTO row_id; "
        "PERFORM set_config('hemlun.log_pending', row_id || ' ' || coalesce(object, ''), true); "
        "ELSIF current_setting('hemlun.batch_logged', true) IS DISTINCT FROM batch || '/' || batch_object THEN "
        "INSERT INTO 操作日志(操作, 对象, 内容) VALUES(batch, batch_object, ''); "
        "PERFORM set_config('hemlun.batch_logged', batch || '/' || batch_object, true); "
        "END IF; END $f$")
        .arg(logrules::kImported, logrules::kRepaired),
    // A 修改 of the invoice `number`: added to the row this transaction already wrote for that
    // invoice (a line's change and then its totals' are one action; a line written with a new
    // invoice or gone with a deleted one is the 新增's or the 删除's), else a row of its own while
    // the invoice is there; nothing when nothing moved. The row is found by what the transaction
    // noted and is amended only when the transaction wrote it, so the owner's right to amend
    // reaches no other row.
    QStringLiteral(
        "CREATE OR REPLACE FUNCTION hemlun_log_change(number text, content text) RETURNS void LANGUAGE plpgsql "
        "SECURITY DEFINER SET search_path FROM CURRENT AS $f$ DECLARE "
        "pending text := coalesce(current_setting('hemlun.log_pending', true), ''); row_id bigint; "
        "row_action text; BEGIN "
        "IF coalesce(current_setting('hemlun.batch_action', true), '') IN ('%1', '%2') THEN "
        "PERFORM hemlun_log_write('%3', number, content); RETURN; END IF; "
        "IF pending <> '' AND substr(pending, strpos(pending, ' ') + 1) = number THEN "
        "row_id := CAST(split_part(pending, ' ', 1) AS bigint); "
        "SELECT 操作 INTO row_action FROM 操作日志 WHERE ID = row_id AND xmin = CAST(pg_current_xact_id() AS xid); "
        "IF FOUND THEN "
        "IF row_action = '%3' AND content <> '' THEN "
        "UPDATE 操作日志 SET 内容 = 内容 || '；' || content WHERE ID = row_id; END IF; "
        "RETURN; END IF; END IF; "
        "IF content <> '' AND EXISTS (SELECT 1 FROM 主信息 WHERE 发票号 = number) THEN "
        "PERFORM hemlun_log_write('%3', number, content); END IF; END $f$")
        .arg(logrules::kImported, logrules::kRepaired, logrules::kChanged),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_stamp() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF NOT hemlun_log_quiet(TG_RELID) THEN "
                   "NEW.时间 := hemlun_log_now(); NEW.账户 := hemlun_log_account(); "
                   "NEW.工作站 := hemlun_log_workstation(); END IF; RETURN NEW; END $f$"),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_invoice() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF hemlun_log_quiet(TG_RELID) THEN RETURN NULL; END IF; "
                   "IF TG_OP = 'INSERT' THEN PERFORM hemlun_log_write('%1', NEW.发票号, ''); "
                   "ELSIF TG_OP = 'UPDATE' THEN PERFORM hemlun_log_change(NEW.发票号, %3); "
                   "ELSE PERFORM hemlun_log_write('%2', OLD.发票号, ''); END IF; RETURN NULL; END $f$")
        .arg(logrules::kCreated, logrules::kDeleted,
             logrules::changedFields(QStringLiteral("%1 IS DISTINCT FROM %2"))),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_lines() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF hemlun_log_quiet(TG_RELID) THEN RETURN NULL; END IF; "
                   "IF TG_OP = 'INSERT' THEN PERFORM hemlun_log_change(NEW.发票号, %1); "
                   "ELSIF TG_OP = 'UPDATE' THEN PERFORM hemlun_log_change(NEW.发票号, %2); "
                   "ELSE PERFORM hemlun_log_change(OLD.发票号, %3); END IF; RETURN NULL; END $f$")
        .arg(logrules::lineAdded(), logrules::lineChanged(QStringLiteral("%1 IS DISTINCT FROM %2")),
             logrules::lineRemoved()),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_void() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF hemlun_log_quiet(TG_RELID) THEN RETURN NULL; END IF; "
                   "IF TG_OP = 'INSERT' THEN PERFORM hemlun_log_write('%1', NEW.发票号, coalesce(NEW.作废原因, '')); "
                   "ELSE PERFORM hemlun_log_write('%2', OLD.发票号, ''); END IF; RETURN NULL; END $f$")
        .arg(logrules::kVoided, logrules::kUnvoided),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_accounts() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF hemlun_log_quiet(TG_RELID) THEN RETURN NULL; END IF; "
                   "IF TG_OP = 'INSERT' THEN PERFORM hemlun_log_write('%1', NEW.用户名, '%2'); "
                   "ELSIF TG_OP = 'UPDATE' THEN PERFORM hemlun_log_write('%1', NEW.用户名, %4); "
                   "ELSE PERFORM hemlun_log_write('%1', OLD.用户名, '%3'); END IF; RETURN NULL; END $f$")
        .arg(logrules::kAccount, logrules::kAccountAdded, logrules::kAccountRemoved,
             logrules::accountChange(QStringLiteral("%1 IS DISTINCT FROM %2")))};

// Made anew with each upgrade, so they follow the columns of the release.
QString remade(const QString& name, const QString& when, const QString& table) {
    return QStringLiteral("DO $$ BEGIN "
                          "IF EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = '%1' AND tgrelid = '%3'::regclass) THEN "
                          "DROP TRIGGER %1 ON %3; END IF; "
                          "CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1(); END $$")
        .arg(name, when, table);
}

const QStringList kTriggers = {
    remade(QStringLiteral("hemlun_log_stamp"), QStringLiteral("BEFORE INSERT"), QStringLiteral("操作日志")),
    remade(QStringLiteral("hemlun_log_invoice"), QStringLiteral("AFTER INSERT OR UPDATE OR DELETE"),
           QStringLiteral("主信息")),
    remade(QStringLiteral("hemlun_log_lines"), QStringLiteral("AFTER INSERT OR UPDATE OR DELETE"),
           QStringLiteral("开出商品明细")),
    remade(QStringLiteral("hemlun_log_void"), QStringLiteral("AFTER INSERT OR DELETE"), QStringLiteral("作废发票")),
    remade(QStringLiteral("hemlun_log_accounts"), QStringLiteral("AFTER INSERT OR UPDATE OR DELETE"),
           QStringLiteral("用户表"))};

} // namespace

Status createLogTriggers(QSqlDatabase db) {
    for (const QStringList* statements : {&kFunctions, &kTriggers}) {
        for (const QString& statement : *statements) {
            if (Status s = run(db, statement); !s)
                return s;
        }
    }
    return Status::success();
}

Status restrictLogRights(QSqlDatabase db) {
    return run(db, QStringLiteral(
                       "DO $$ DECLARE clerk text := current_database() || '_clerk'; "
                       "admin text := current_database() || '_admin'; BEGIN "
                       "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = clerk) "
                       "AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = admin) THEN "
                       "EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON 操作日志 FROM %I', clerk); "
                       "EXECUTE format('GRANT SELECT, INSERT ON 操作日志 TO %I', clerk); "
                       "EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO %I', "
                       "pg_get_serial_sequence('操作日志', 'id'), clerk); "
                       "EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON 作废发票 FROM %I', clerk); "
                       "EXECUTE format('GRANT SELECT, INSERT ON 作废发票 TO %I', clerk); "
                       "EXECUTE format('GRANT DELETE ON 作废发票 TO %I', admin); "
                       "END IF; END $$"));
}

Status quietLogForBulk(QSqlDatabase db) {
    return run(db, QStringLiteral("SELECT set_config('hemlun.bulk', 'on', true)"));
}

Status beginLogBatch(QSqlDatabase db, const QString& action, const QString& object) {
    return run(db,
               QStringLiteral("SELECT set_config('hemlun.batch_action', ?, true), set_config('hemlun.batch_object', ?, "
                              "true), set_config('hemlun.batch_logged', '', true)"),
               {action, object});
}

Status dropLogTriggers(QSqlDatabase db) {
    return run(db, QStringLiteral(
                       "DO $$ DECLARE f regprocedure; BEGIN FOR f IN SELECT oid FROM pg_proc WHERE proname LIKE "
                       "'hemlun\\_log\\_%' AND pronamespace = current_schema()::regnamespace LOOP "
                       "EXECUTE format('DROP FUNCTION IF EXISTS %s CASCADE', f); END LOOP; END $$"));
}

} // namespace postgresql
