#pragma once

#include "base/result.h"
#include "store/records.h"

#include <QString>
#include <QVector>
#include <optional>

class Database;
class UserStore;

// Operator accounts: how a typed user name and password become what is stored and what is
// compared. The login and the account windows both go through here, so a password that was set
// can always log in.
namespace accounts {

// Single quotes removed, then blanks trimmed at both ends: the login has always done this to what
// is typed, so setting a password does the same.
QString normalise(const QString& typed);

// A new account row: the normalised name and the hash of the normalised password.
Result<User> make(const QString& typedName, const QString& typedPassword);

// True when the account's stored password is a hash this program wrote and may check; any other
// row (clear text, empty, damaged, another algorithm, a cost beyond our limits) can never log in.
bool canLogIn(const User& user);

// How many of `users` can log in: the rows the last-account rule keeps.
int usableCount(const QVector<User>& users);

// The account, other than the one with `ownId`, whose name equals `name` without regard to letter
// case or surrounding blanks: the login would take either for the other, so a name is had once.
std::optional<User> namesake(const QVector<User>& users, const QString& name, qint64 ownId);

// Marks an account that can never log in, keeping what it held: the stored text stays behind
// kUnusableMark, so nothing is lost and the row says why it fails.
inline const QString kUnusableMark = QStringLiteral("[不可用]");
User markedUnusable(User user);

// True when some account has the normalised name (without regard to letter case) and exactly the
// normalised password.
Result<bool> check(const UserStore& users, const QString& typedName, const QString& typedPassword);

// Whether the database keeps its accounts as the server's own login roles (see store/accountroles.h):
// the account windows then manage those, and 用户表 holds no password.
bool keptAsServerRoles(const Database& db);
// Those accounts as rows of the account windows: the name only (no key, no password).
Result<QVector<User>> serverAccounts(const Database& db);
// Whether a server's refusal of an account change is one the operator reads as a hint (not an
// administrator, a name taken, the last administrator) rather than a database error.
bool saidToTheOperator(const Status& s);

} // namespace accounts
