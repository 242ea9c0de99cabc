/*
 * The login object is a callable that the login window calls by reference for each attempt. Each
 * call opens a connection as the named account and turns a refused or missing password into false
 * and any other failure into a status. On success it keeps the connection and stores the server's
 * account names in the settings file. logInAsServerAccount runs the window modally and returns the
 * kept connection once the window is accepted.
 */
#include "app/accountlogin.h"

#include "app/databasesettings.h"
#include "app/versioncheck.h"
#include "store/accountroles.h"
#include "store/database.h"
#include "users/loginwindow.h"


namespace startup {
ServerAccountLogin::ServerAccountLogin(ConnectionDescription where, QString settingsFile)
    : m_where(std::move(where)), m_settingsFile(std::move(settingsFile)) {}

Result<bool> ServerAccountLogin::operator()(const QString& name, const QString& password) {
    // Without a password libpq would look in its password file: the window never logs in from there.
    if (name.isEmpty() || password.isEmpty())
        return false;
    // A copy, so m_where keeps no credentials from one attempt to the next.
    ConnectionDescription as = m_where;
    as.user = name;
    as.password = password;
    Result<std::shared_ptr<Database>> opened = Database::open(as, Database::Creation::Never);
    if (!opened) {
        if (Database::passwordRefused(opened.status()) || Database::wantsPassword(opened.status()))
            return false;
        return opened.status();
    }
    m_database = *opened;
    // When the accounts cannot be listed the login still succeeds; the names are just not
    // remembered.
    if (const Result<QVector<ServerAccount>> accounts = AccountRoles(*m_database).list(); accounts) {
        QStringList names;
        for (const ServerAccount& account : *accounts)
            names << account.name;
        datafolder::rememberAccounts(m_settingsFile, names);
    }
    return true;
}

std::shared_ptr<Database> logInAsServerAccount(const ConnectionDescription& where, const QString& settingsFile,
                                               const QString& releaseText, VersionCheck& versionCheck) {
    ServerAccountLogin logIn(where, settingsFile);
    // std::ref makes the window call this object rather than a copy, so database() returns the
    // connection that the attempt stored.
    LoginWindow login(datafolder::rememberedAccounts(settingsFile), std::ref(logIn), releaseText);
    QObject::connect(&versionCheck, &VersionCheck::finished, &login, &LoginWindow::setLatestVersion);
    if (login.exec() != QDialog::Accepted)
        return nullptr;
    return logIn.database();
}

} // namespace startup
