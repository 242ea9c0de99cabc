#pragma once

#include "base/result.h"
#include "store/accountroles.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The accounts of a server database as the server's own login roles. Each account is a member of
// the database's group role "<database>_clerk", which may read and write rows and draw keys but
// owns nothing: it cannot drop, truncate or alter a table, nor manage roles. Administrators are
// members of "<database>_admin" too, which alone may run the functions that add, rename,
// re-password and remove accounts; those functions run as the schema's owner and touch only
// members of the group, so no account ever holds CREATEROLE (which would reach the owner's role).
// Passwords reach the server only as SCRAM verifiers made on the workstation.
namespace postgresql {

// Whether the database keeps its accounts as roles: its group role exists.
Result<bool> usesAccountRoles(QSqlDatabase db);

// Run by the schema's owner (who needs CREATEROLE): makes the two group roles when missing, grants
// the clerks' rights on every table and key sequence, (re)makes the account functions and empties
// the passwords of 用户表.
Status setUpAccountRoles(QSqlDatabase db);

// Empties the passwords of 用户表 where the accounts are roles: the server checks the passwords
// itself, and no one is to read a hash there. A copy or restore brings none back.
Status forgetTablePasswords(QSqlDatabase db);

// The accounts, by name.
Result<QVector<ServerAccount>> roleAccounts(QSqlDatabase db);

// Each is refused by the server unless the session's account is an administrator (or the owner).
// A name is had once in any letter case; the last administrator cannot be removed.
Status addRoleAccount(QSqlDatabase db, const QString& name, const QString& password, bool administrator);
Status renameRoleAccount(QSqlDatabase db, const QString& from, const QString& to);
Status setRoleAccountPassword(QSqlDatabase db, const QString& name, const QString& password);
Status removeRoleAccount(QSqlDatabase db, const QString& name);

} // namespace postgresql
