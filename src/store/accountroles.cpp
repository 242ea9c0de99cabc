/*
 * Manages server accounts through the engine's role keeper, when the engine has one. Reads pass
 * straight through to the keeper. Each change goes through logged, which runs the change and its
 * log entry in one write transaction. Without a keeper, inUse reports false, isAdministrator
 * treats every account as administrator, and the other calls are refused with noRoles.
 */
#include "store/accountroles.h"

#include "store/database.h"
#include "store/engine.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "store/transaction.h"

namespace {

Status noRoles() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("本机数据库没有服务器账户。"));
}

} // namespace

Result<bool> AccountRoles::inUse() const {
    // An engine without a keeper yields false rather than an error, so callers can ask before
    // calling setUp.
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->inUse() : Result<bool>(false);
}

Status AccountRoles::setUp() {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->setUp() : noRoles();
}

Result<QVector<ServerAccount>> AccountRoles::list() const {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->list() : Result<QVector<ServerAccount>>(noRoles());
}

// `change` and its row of the log, in one transaction: an account made, renamed, re-passworded or
// removed is logged or not made at all.
Status AccountRoles::logged(const std::function<Status(RoleKeeper&)>& change, const QString& account,
                            const QString& content) {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    if (!roles)
        return noRoles();
    // A failure of the change or of the log note returns before commit, so commit is reached only
    // when both have succeeded.
    Transaction tx(m_db.connection(), Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    if (Status s = change(*roles); !s)
        return s;
    if (Status s = LogStore(m_db).note(logrules::kAccount, account, content); !s)
        return s;
    return tx.commit();
}

Status AccountRoles::add(const QString& name, const QString& password, bool administrator) {
    // The log entry differs depending on whether the new account is an administrator.
    return logged([&](RoleKeeper& roles) { return roles.add(name, password, administrator); }, name,
                  administrator ? logrules::kAdministratorAdded : logrules::kAccountAdded);
}

Status AccountRoles::rename(const QString& from, const QString& to) {
    // The change is logged under the new name, with both names in the content.
    return logged([&](RoleKeeper& roles) { return roles.rename(from, to); }, to, logrules::renamed(from, to));
}

Status AccountRoles::setPassword(const QString& name, const QString& password) {
    return logged([&](RoleKeeper& roles) { return roles.setPassword(name, password); }, name,
                  logrules::kPasswordChanged);
}

Status AccountRoles::remove(const QString& name) {
    return logged([&](RoleKeeper& roles) { return roles.remove(name); }, name, logrules::kAccountRemoved);
}

Result<bool> AccountRoles::isAdministrator(const QString& account) const {
    const Result<bool> roles = inUse();
    if (!roles)
        return roles.status();
    // Without accounts as roles every account manages the accounts, and so is the administrator.
    if (!*roles)
        return true;
    const Result<QVector<ServerAccount>> accounts = list();
    if (!accounts)
        return accounts.status();
    for (const ServerAccount& a : *accounts) {
        // Names compare case-insensitively and the first match decides; an account that is not
        // listed is not an administrator.
        if (a.name.compare(account, Qt::CaseInsensitive) == 0)
            return a.administrator;
    }
    return false;
}
