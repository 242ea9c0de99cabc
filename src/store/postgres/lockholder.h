#pragma once

#include <QString>
#include <memory>
#include <libpq-fe.h>

// Who keeps a statement waiting on the server: another workstation's import or restore names
// itself (application_name, see ConnectionDescription), so the window can say what it waits for.
namespace postgresql {

// What is known of the session another statement waits for; filled in beside the caller.
class LockHolderLookup {
public:
    // What the waiting window says about it ("另一工作站正在导入数据，请稍候或取消"); empty until known
    // or when it is nothing of ours.
    QString windowText() const;
    // What a command that gave up waiting says about it: our import or restore by name, any other
    // session by its application name, address and process id; empty until known.
    QString commandText() const;

    struct Found;
    std::shared_ptr<Found> found;
};

// Starts looking, beside the caller, which session the statement on `connection` waits for. Asked
// on a connection of its own, so it never waits on the one that is stuck.
LockHolderLookup lookForLockHolder(PGconn* connection);

} // namespace postgresql
