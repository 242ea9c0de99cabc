#include "store/accountroles.h"

#include "store/database.h"
#include "store/postgres/roles.h"

namespace {

bool onServer(const Database& db) {
    return db.description().backend == ConnectionDescription::Backend::Postgresql;
}

Status noRoles() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("本机数据库没有服务器账户。"));
}

} // namespace

Result<bool> AccountRoles::inUse() const {
    if (!onServer(m_db))
        return false;
    return postgresql::usesAccountRoles(m_db.connection());
}

Status AccountRoles::setUp() {
    return onServer(m_db) ? postgresql::setUpAccountRoles(m_db.connection()) : noRoles();
}

Result<QVector<ServerAccount>> AccountRoles::list() const {
    if (!onServer(m_db))
        return noRoles();
    return postgresql::roleAccounts(m_db.connection());
}

Status AccountRoles::add(const QString& name, const QString& password, bool administrator) {
    return onServer(m_db) ? postgresql::addRoleAccount(m_db.connection(), name, password, administrator) : noRoles();
}

Status AccountRoles::rename(const QString& from, const QString& to) {
    return onServer(m_db) ? postgresql::renameRoleAccount(m_db.connection(), from, to) : noRoles();
}

Status AccountRoles::setPassword(const QString& name, const QString& password) {
    return onServer(m_db) ? postgresql::setRoleAccountPassword(m_db.connection(), name, password) : noRoles();
}

Status AccountRoles::remove(const QString& name) {
    return onServer(m_db) ? postgresql::removeRoleAccount(m_db.connection(), name) : noRoles();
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
        if (a.name.compare(account, Qt::CaseInsensitive) == 0)
            return a.administrator;
    }
    return false;
}
