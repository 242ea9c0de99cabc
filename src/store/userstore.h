#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QVector>
#include <functional>
#include <optional>

// Operator accounts (用户表). Passwords are kept as salted hashes made by the users subsystem.
class UserStore {
public:
    explicit UserStore(const Database& db) : m_db(db.connection()) {}

    Result<QVector<User>> list() const;
    Result<int> count() const;
    // The first account whose name matches without regard to letter case.
    Result<std::optional<User>> byName(const QString& name) const;
    Result<qint64> insert(const User& user);
    Status update(const User& user);
    // Adds `user` and rewrites the rows `changed` (name and password by ID), in one transaction.
    Result<qint64> insertAndUpdate(const User& user, const QVector<User>& changed);
    Status remove(qint64 id);
    // Removes the account `id` unless it is the last one `canLogIn` accepts: ErrorKind::Refused,
    // "至少需要保留一个用户！". The accounts are held while they are looked at, so two workstations
    // removing the last two at once leave one.
    Status removeKeepingOneUsable(qint64 id, const std::function<bool(const User&)>& canLogIn);

private:
    QSqlDatabase m_db;
};
