#pragma once

#include "base/result.h"
#include "store/connection.h"
#include "store/database.h"

#include <QString>
#include <memory>
#include <optional>

// How a command reaches a server database: as the account `[database] user` names (or --user), its
// password from libpq's password file, PGPASSWORD or the terminal, and never waiting longer than
// --lock-wait seconds for another workstation's lock.
namespace commandconnection {

constexpr int kDefaultLockWaitSeconds = 30;

struct Options {
    QString user;                                // --user; empty: hemlun.ini's
    int lockWaitSeconds = kDefaultLockWaitSeconds; // --lock-wait
};

// Set once by the program before a command runs.
void use(const Options& options);
const Options& options();

// The description of `folder`'s database as a command connects to it.
Result<ConnectionDescription> describe(const QString& folder);

// Opens `description`; when the server asks for a password that neither libpq's password file nor
// PGPASSWORD gives, asks it on the terminal (not echoed; again while the server refuses it, three
// times at most). Without a terminal the server's refusal stands.
Result<std::shared_ptr<Database>> open(ConnectionDescription description,
                                       Database::Creation creation = Database::Creation::Never,
                                       Database::ForeignObjects foreign = Database::ForeignObjects::Refuse);

// A new password for `whom`: typed twice on the terminal (not echoed) when the command runs at one,
// else the first line of standard input (so a script can pipe it in). None when it is empty or the
// two differ (said on standard error).
std::optional<QString> newPassword(const QString& whom);

// When a statement of the command stopped at another workstation's lock: what to say of it, naming
// the holder (empty when it is not known: the command's own message stands). Taken once.
std::optional<QString> lockStopMessage();

} // namespace commandconnection
