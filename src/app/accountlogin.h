#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

class Database;
class QWidget;
class VersionCheck;

// The window's login on a server that keeps its accounts as its own login roles: the workstation
// keeps no password; the login window connects as the account the operator names, with the
// password typed, and the server checks it (see datafolder::logsInAsServerAccount).
namespace startup {

// Connects as one account; the connection of the last account that got in stays.
class ServerAccountLogin {
public:
    ServerAccountLogin(ConnectionDescription where, QString settingsFile);

    // True when in (the accounts' names are remembered for the next start), false when the server
    // refused the name or the password; a failure for anything else (no server, not our database).
    Result<bool> operator()(const QString& name, const QString& password);
    std::shared_ptr<Database> database() const { return m_database; }

private:
    ConnectionDescription m_where;
    QString m_settingsFile;
    std::shared_ptr<Database> m_database;
};

// Shows the login window until an account got in (its connection) or the operator left (null).
std::shared_ptr<Database> logInAsServerAccount(const ConnectionDescription& where, const QString& settingsFile,
                                               const QString& releaseText, VersionCheck& versionCheck);

} // namespace startup
