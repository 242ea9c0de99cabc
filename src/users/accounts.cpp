/*
 * Turns what the operator types into stored accounts and checks logins against them, by applying
 * normalise on every path. Password hashing and checking go through passwordhash, and UserStore
 * lists the rows. Accounts kept as server roles are read through AccountRoles instead, and yield
 * names only.
 */
#include "users/accounts.h"

#include "store/accountroles.h"
#include "store/userstore.h"
#include "users/passwordhash.h"

#include <algorithm>

namespace accounts {

QString normalise(const QString& typed) {
    QString text = typed;
    // For example " o'neil " becomes "oneil". A second call changes nothing further.
    text.remove(QLatin1Char('\''));
    return text.trimmed();
}

Result<User> make(const QString& typedName, const QString& typedPassword) {
    Result<QString> hashed = passwordhash::hash(normalise(typedPassword));
    if (!hashed)
        return hashed.status();
    User user;
    user.name = normalise(typedName);
    user.passwordHash = *hashed;
    return user;
}

bool canLogIn(const User& user) {
    return passwordhash::isOurs(user.passwordHash);
}

int usableCount(const QVector<User>& users) {
    return int(std::count_if(users.begin(), users.end(), canLogIn));
}

std::optional<User> namesake(const QVector<User>& users, const QString& name, qint64 ownId) {
    for (const User& user : users)
        if (user.id != ownId && user.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return user;
    return std::nullopt;
}

User markedUnusable(User user) {
    // The mark is added once, however often a row is marked.
    if (!user.passwordHash.startsWith(kUnusableMark))
        user.passwordHash.prepend(kUnusableMark);
    return user;
}

Result<bool> check(const UserStore& users, const QString& typedName, const QString& typedPassword) {
    Result<QVector<User>> all = users.list();
    if (!all)
        return all.status();
    const QString name = normalise(typedName);
    const QString password = normalise(typedPassword);
    // Every account whose name matches is tried: two names that differ only in letter case may
    // carry different passwords.
    for (const User& user : *all) {
        // The typed name is normalised but the stored name is compared as stored.
        if (user.name.compare(name, Qt::CaseInsensitive) == 0 &&
            passwordhash::verify(user.passwordHash, password))
            return true;
    }
    return false;
}

bool keptAsServerRoles(const Database& db) {
    const Result<bool> roles = AccountRoles(db).inUse();
    // A failure to find out counts as false.
    return roles && *roles;
}

Result<QVector<User>> serverAccounts(const Database& db) {
    Result<QVector<ServerAccount>> all = AccountRoles(db).list();
    if (!all)
        return all.status();
    QVector<User> rows;
    for (const ServerAccount& account : *all) {
        User row;
        row.name = account.name;
        rows.append(row);
    }
    return rows;
}

bool saidToTheOperator(const Status& s) {
    return s.is(ErrorKind::Refused) || s.is(ErrorKind::Conflict) || s.is(ErrorKind::NotFound);
}

} // namespace accounts
