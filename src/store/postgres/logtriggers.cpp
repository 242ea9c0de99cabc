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
        "batch_object text := coalesce(current_setting('hemlun.batch_object', true), ''); BEGIN "
        "IF batch IS NULL OR batch NOT IN ('%1', '%2') THEN "
        "INSERT INTO 操作日志(操作, 对象, 内容) VALUES(action, object, content); "
        "ELSIF current_setting('hemlun.batch_logged', true) IS DISTINCT FROM batch || '/' || batch_object THEN "
        "INSERT INTO 操作日志(操作, 对象, 内容) VALUES(batch, batch_object, ''); "
        "PERFORM set_config('hemlun.batch_logged', batch || '/' || batch_object, true); "
        "END IF; END $f$")
        .arg(logrules::kImported, logrules::kRepaired),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_stamp() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF NOT hemlun_log_quiet(TG_RELID) THEN "
                   "NEW.时间 := hemlun_log_now(); NEW.账户 := hemlun_log_account(); "
                   "NEW.工作站 := hemlun_log_workstation(); END IF; RETURN NEW; END $f$"),
    QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_log_invoice() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                   "IF hemlun_log_quiet(TG_RELID) THEN RETURN NULL; END IF; "
                   "IF TG_OP = 'INSERT' THEN PERFORM hemlun_log_write('%1', NEW.发票号, ''); "
                   "ELSIF TG_OP = 'UPDATE' THEN PERFORM hemlun_log_write('%2', NEW.发票号, %4); "
                   "ELSE PERFORM hemlun_log_write('%3', OLD.发票号, ''); END IF; RETURN NULL; END $f$")
        .arg(logrules::kCreated, logrules::kChanged, logrules::kDeleted,
             logrules::changedFields(QStringLiteral("%1 IS DISTINCT FROM %2"))),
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
