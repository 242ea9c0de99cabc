#include "store/accountroles.h"

#include "store/database.h"
#include "store/engine.h"

namespace {

Status noRoles() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("本机数据库没有服务器账户。"));
}

} // namespace

Result<bool> AccountRoles::inUse() const {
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

Status AccountRoles::add(const QString& name, const QString& password, bool administrator) {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->add(name, password, administrator) : noRoles();
}

Status AccountRoles::rename(const QString& from, const QString& to) {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->rename(from, to) : noRoles();
}

Status AccountRoles::setPassword(const QString& name, const QString& password) {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->setPassword(name, password) : noRoles();
}

Status AccountRoles::remove(const QString& name) {
    const std::unique_ptr<RoleKeeper> roles = m_db.engine().accountRoles();
    return roles ? roles->remove(name) : noRoles();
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
