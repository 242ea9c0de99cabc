/*
 * Keeps a server database's accounts as login roles through four PL/pgSQL functions that
 * setUpAccountRoles installs as SECURITY DEFINER and grants only to the administrators' group, so
 * the account calls below work only after the owner has run it once. Each public call forwards to
 * one of those functions with bound parameters. A password is first turned into a SCRAM verifier
 * on the workstation by verifierOf. The server refuses a failed check by raising a 'hemlun-…'
 * marker text, and explained turns that text into the operator's message and an error kind.
 */
#include "store/postgres/roles.h"

#include "store/postgres/logtriggers.h"
#include "store/postgres/session.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

#include <QStringList>

namespace postgresql {
namespace {

// Every role and password text reaches the server as a bound parameter; the functions below make
// their statements with format('%I') and format('%L'), never by pasting text together.
const QString kGroups = QStringLiteral(
    "clerk name := (current_database() || '_clerk')::name; "
    "admin name := (current_database() || '_admin')::name; ");

// The caller may manage accounts: an administrator, the schema's owner, or a superuser.
const QString kMayManage = QStringLiteral(
    "IF NOT (session_user = current_user OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user "
    "AND (r.rolsuper OR pg_has_role(r.oid, admin, 'MEMBER')))) THEN "
    "RAISE EXCEPTION 'hemlun-not-administrator' USING ERRCODE = '42501'; END IF; ");

// `account` is one of this database's accounts: never the owner, a superuser or any other role.
const QString kIsAccount = QStringLiteral(
    "IF NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = account AND r.rolcanlogin AND NOT r.rolsuper "
    "AND r.rolname <> current_user AND pg_has_role(r.oid, clerk, 'MEMBER')) THEN "
    "RAISE EXCEPTION 'hemlun-no-such-account' USING ERRCODE = '42704'; END IF; ");

// No role of the server has `wanted` in any letter case, but `account` itself.
QString nameFree(const QString& wanted, const QString& except) {
    // %1 and %2 are PL/pgSQL variable names or a literal, never user text. A blank or null name
    // raises hemlun-no-name. With except set to account, a rename from "Anna" to "anna" passes,
    // because the only case-insensitive match is the account itself. With except '' as in
    // hemlun_add_account, any match counts.
    return QStringLiteral("IF coalesce(btrim(%1), '') = '' THEN "
                          "RAISE EXCEPTION 'hemlun-no-name' USING ERRCODE = '22023'; END IF; "
                          "IF EXISTS (SELECT 1 FROM pg_roles WHERE lower(rolname) = lower(%1) AND rolname <> %2) THEN "
                          "RAISE EXCEPTION 'hemlun-name-taken' USING ERRCODE = '23505'; END IF; ")
        .arg(wanted, except);
}

// Only text that starts with the SCRAM-SHA-256$ prefix is accepted, so what the functions store as
// a role's password is always a verifier of the kind verifierOf makes.
const QString kIsVerifier = QStringLiteral(
    "IF verifier NOT LIKE 'SCRAM-SHA-256$%' THEN "
    "RAISE EXCEPTION 'hemlun-not-a-verifier' USING ERRCODE = '22023'; END IF; ");

// signature is the function's name with its parameter list, as CREATE FUNCTION takes it. body is
// the PL/pgSQL that runs after the group names that kGroups declares.
struct AccountFunction {
    QString signature;
    QString body;
};

// Every body opens with kMayManage, so the caller is checked before any EXECUTE. The removal
// refuses only when the account is an administrator and no other login, non-superuser member of
// both groups is left.
QVector<AccountFunction> accountFunctions() {
    return {
        {QStringLiteral("hemlun_add_account(account text, verifier text, administrator boolean)"),
         kMayManage + nameFree(QStringLiteral("account"), QStringLiteral("''")) + kIsVerifier +
             QStringLiteral("EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', account, verifier, clerk); "
                            "IF administrator THEN EXECUTE format('GRANT %I TO %I', admin, account); END IF; ")},
        {QStringLiteral("hemlun_rename_account(account text, new_name text)"),
         kMayManage + kIsAccount + nameFree(QStringLiteral("new_name"), QStringLiteral("account")) +
             QStringLiteral("EXECUTE format('ALTER ROLE %I RENAME TO %I', account, new_name); ")},
        {QStringLiteral("hemlun_set_account_password(account text, verifier text)"),
         kMayManage + kIsAccount + kIsVerifier +
             QStringLiteral("EXECUTE format('ALTER ROLE %I PASSWORD %L', account, verifier); ")},
        // Two administrators removing each other at once: the second waits here, then sees the first gone.
        {QStringLiteral("hemlun_remove_account(account text)"),
         kMayManage + kIsAccount +
             QStringLiteral("PERFORM pg_advisory_xact_lock(hashtext('hemlun_accounts')); "
                            "IF pg_has_role(account, admin, 'MEMBER') AND NOT EXISTS (SELECT 1 FROM pg_roles r "
                            "WHERE r.rolcanlogin AND NOT r.rolsuper AND r.rolname <> account "
                            "AND pg_has_role(r.oid, clerk, 'MEMBER') AND pg_has_role(r.oid, admin, 'MEMBER')) THEN "
                            "RAISE EXCEPTION 'hemlun-last-administrator' USING ERRCODE = 'P0001'; END IF; "
                            "EXECUTE format('DROP ROLE %I', account); ")},
    };
}

// values bind, in order, to the statement's '?' placeholders.
Status run(QSqlDatabase db, const QString& statement, const QVariantList& values = {}) {
    sql::Query q(db);
    return sql::exec(q, statement, values);
}

// The server's refusal in the operator's words.
Status explained(const Status& s, const QString& name) {
    // The first marker found wins. Text that matches none of them is returned unchanged, with its
    // own kind. "permission denied" is what the server answers when a caller outside the
    // administrators' group lacks EXECUTE on a function.
    if (s.ok())
        return s;
    const QString text = s.error();
    if (text.contains(QLatin1String("hemlun-not-administrator")) ||
        text.contains(QLatin1String("permission denied")))
        return Status::failure(ErrorKind::Refused, QStringLiteral("只有管理员账户可以管理账户。"));
    if (text.contains(QLatin1String("hemlun-no-such-account")))
        return Status::failure(ErrorKind::NotFound, QStringLiteral("没有账户“%1”。").arg(name));
    if (text.contains(QLatin1String("hemlun-name-taken")))
        return Status::failure(ErrorKind::Conflict, QStringLiteral("用户名“%1”已存在。").arg(name));
    if (text.contains(QLatin1String("hemlun-no-name")))
        return Status::failure(ErrorKind::Refused, QStringLiteral("用户名不能为空。"));
    if (text.contains(QLatin1String("hemlun-last-administrator")))
        return Status::failure(ErrorKind::Refused, QStringLiteral("最后一个管理员账户不能删除。"));
    return s;
}

// The SCRAM verifier of `password`, made here: the password itself never reaches the server.
Result<QString> verifierOf(QSqlDatabase db, const QString& name, const QString& password) {
    // The algorithm is named explicitly, so libpq does not ask the server which password
    // encryption to use. An empty password still yields a verifier.
    PGconn* connection = handleOf(db);
    if (!connection)
        return Status::failure(ErrorKind::Refused, QStringLiteral("不是数据库服务器的连接。"));
    char* made = PQencryptPasswordConn(connection, password.toUtf8().constData(), name.toUtf8().constData(),
                                       "scram-sha-256");
    // A null result means libpq failed, and the reason is read from the connection's error
    // message.
    if (!made)
        return Status::failure(ErrorKind::Io, QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    const QString verifier = QString::fromUtf8(made);
    // The buffer belongs to libpq, so it is copied into the QString before PQfreemem releases it.
    PQfreemem(made);
    return verifier;
}

} // namespace

// Only the clerks' group is looked for. count(*) is 0 or 1 here, and any count above 0 means the
// database uses roles.
Result<bool> usesAccountRoles(QSqlDatabase db) {
    Result<QVariant> there = sql::singleValue(
        db, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = current_database() || '_clerk'"));
    if (!there)
        return there.status();
    return there->toInt() > 0;
}

Status setUpAccountRoles(QSqlDatabase db) {
    // Everything below runs in one write transaction, and any failure returns before the commit.
    Transaction tx(db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    const QString groups = QStringLiteral(
        "DO $$ DECLARE %1 BEGIN "
        "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = clerk) THEN "
        "EXECUTE format('CREATE ROLE %I NOLOGIN', clerk); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = admin) THEN "
        "EXECUTE format('CREATE ROLE %I NOLOGIN', admin); END IF; "
        "EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), clerk); "
        "EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), clerk); "
        "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %I', "
        "current_schema(), clerk); "
        "EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON hemlun_schema FROM %I', clerk); "
        "EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO %I', current_schema(), clerk); "
        "END $$")
                               .arg(kGroups);
    if (Status s = run(db, groups); !s)
        return s;
    // This runs after the blanket grant, which had also given clerks UPDATE and DELETE on the log
    // tables. restrictLogRights then narrows those rights again.
    if (Status s = restrictLogRights(db); !s)
        return s;
    for (const AccountFunction& f : accountFunctions()) {
        // For example, "hemlun_add_account(account text, …)" gives "hemlun_add_account", which the
        // GRANT names without argument types.
        const QString name = f.signature.section(QLatin1Char('('), 0, 0);
        // SECURITY DEFINER runs each body as the owner who creates it. The fixed search_path keeps
        // pg_roles and the other names resolving to pg_catalog whatever the caller's own path is.
        const QString create =
            QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS void LANGUAGE plpgsql SECURITY DEFINER "
                           "SET search_path = pg_catalog, pg_temp AS $f$ DECLARE %2 BEGIN %3 END $f$")
                .arg(f.signature, kGroups, f.body);
        if (Status s = run(db, create); !s)
            return s;
        const QString grant = QStringLiteral(
                                  "DO $$ BEGIN "
                                  "EXECUTE format('REVOKE ALL ON FUNCTION %1 FROM PUBLIC'); "
                                  "EXECUTE format('GRANT EXECUTE ON FUNCTION %1 TO %I', current_database() || '_admin'); "
                                  "END $$")
                                  .arg(name);
        if (Status s = run(db, grant); !s)
            return s;
    }
    // This runs inside the same transaction, so the 用户表 passwords are emptied only if the whole
    // setup commits.
    if (Status s = forgetTablePasswords(db); !s)
        return s;
    return tx.commit();
}

Status forgetTablePasswords(QSqlDatabase db) {
    // Every non-null 密码 in the table becomes NULL, and rows that are already null are not written.
    return run(db, QStringLiteral("UPDATE 用户表 SET 密码 = NULL WHERE 密码 IS NOT NULL"));
}

// Lists login, non-superuser members of the clerks' group, together with whether each is also an
// administrator. Names are sorted case-insensitively, with the exact name breaking ties.
Result<QVector<ServerAccount>> roleAccounts(QSqlDatabase db) {
    sql::Query q(db);
    if (Status s = sql::exec(q, QStringLiteral(
                                    "SELECT r.rolname, pg_has_role(r.oid, (current_database() || '_admin')::name, "
                                    "'MEMBER') FROM pg_roles r WHERE r.rolcanlogin AND NOT r.rolsuper "
                                    "AND pg_has_role(r.oid, (current_database() || '_clerk')::name, 'MEMBER') "
                                    "ORDER BY lower(r.rolname), r.rolname"));
        !s)
        return s;
    return sql::rows(q, [](const sql::Query& row) {
        return ServerAccount{row.value(0).toString(), row.value(1).toBool()};
    });
}

// If the verifier cannot be made, the server is never asked.
Status addRoleAccount(QSqlDatabase db, const QString& name, const QString& password, bool administrator) {
    Result<QString> verifier = verifierOf(db, name, password);
    if (!verifier)
        return verifier.status();
    return explained(run(db, QStringLiteral("SELECT hemlun_add_account(?, ?, ?)"), {name, *verifier, administrator}),
                     name);
}

// The error message names `to`, the wanted name.
Status renameRoleAccount(QSqlDatabase db, const QString& from, const QString& to) {
    return explained(run(db, QStringLiteral("SELECT hemlun_rename_account(?, ?)"), {from, to}),
                     to);
}

Status setRoleAccountPassword(QSqlDatabase db, const QString& name, const QString& password) {
    Result<QString> verifier = verifierOf(db, name, password);
    if (!verifier)
        return verifier.status();
    return explained(run(db, QStringLiteral("SELECT hemlun_set_account_password(?, ?)"), {name, *verifier}),
                     name);
}

// No verifier is made here; the server function does every check.
Status removeRoleAccount(QSqlDatabase db, const QString& name) {
    return explained(run(db, QStringLiteral("SELECT hemlun_remove_account(?)"), {name}), name);
}

} // namespace postgresql
