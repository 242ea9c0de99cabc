#pragma once

#include "base/result.h"

#include <QString>
#include <QVector>
#include <functional>

class Database;

// One account of a server database that keeps its accounts as the server's login roles.
struct ServerAccount {
    QString name;
    bool administrator = false;
};

// What an engine that keeps a database's accounts as the server's login roles does with them.
class RoleKeeper {
public:
    virtual ~RoleKeeper() = default;
    virtual Result<bool> inUse() = 0;
    virtual Status setUp() = 0;
    virtual Result<QVector<ServerAccount>> list() = 0;
    virtual Status add(const QString& name, const QString& password, bool administrator) = 0;
    virtual Status rename(const QString& from, const QString& to) = 0;
    virtual Status setPassword(const QString& name, const QString& password) = 0;
    virtual Status remove(const QString& name) = 0;
};

// The accounts of a server database as login roles (see the engine's RoleKeeper): who they are, and the
// administrator's management of them. The server checks every right itself; the embedded file has
// no such accounts.
class AccountRoles {
public:
    explicit AccountRoles(const Database& db) : m_db(db) {}

    // Whether the database keeps its accounts as roles: false on the embedded file, and on a server
    // database its owner has not set up for them yet.
    Result<bool> inUse() const;
    // Run by the schema's owner: the group roles, their rights and the account functions.
    Status setUp();

    Result<QVector<ServerAccount>> list() const;
    // Whether `account` may do what only an administrator does: every account of a database that
    // keeps no accounts as roles, the members of the administrators' group on one that does.
    Result<bool> isAdministrator(const QString& account) const;
    Status add(const QString& name, const QString& password, bool administrator);
    Status rename(const QString& from, const QString& to);
    Status setPassword(const QString& name, const QString& password);
    Status remove(const QString& name);

private:
    Status logged(const std::function<Status(RoleKeeper&)>& change, const QString& account, const QString& content);

    const Database& m_db;
};
