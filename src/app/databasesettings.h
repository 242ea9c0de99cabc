#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QString>
#include <QStringList>

// Which database a data folder's program works on: its own DataBase.mdb, unless the [database]
// group of its hemlun.ini names a PostgreSQL server that several workstations share:
//   [database]
//   backend=postgresql   ; sqlite (the default) or postgresql
//   host=127.0.0.1
//   port=5432
//   name=hemlun
//   user=hemlun
//   sslmode=require      ; optional, passed on to libpq
// A password is never read from here: libpq takes it from its password file (~/.pgpass,
// PGPASSFILE), or the window asks for it at start.
namespace datafolder {

Result<ConnectionDescription> databaseDescription(const QString& folder);

// Whether the window logs in as one of the server's own accounts (login roles), connecting with
// the password typed in the login window, rather than through [database] user:
//   accounts=server
// in the [database] group of the settings file `settingsFile`. `hemlun database init --admin`
// writes it where it runs.
bool logsInAsServerAccount(const QString& settingsFile);
void setLogsInAsServerAccount(const QString& settingsFile);

// The names of the server's accounts as this workstation saw them at its last login, which the
// login window offers: nothing is read from the server before someone has logged in.
QStringList rememberedAccounts(const QString& settingsFile);
void rememberAccounts(const QString& settingsFile, const QStringList& names);

} // namespace datafolder
