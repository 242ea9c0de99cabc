#pragma once

#include <QString>
#include <functional>
#include <libpq-fe.h>

// Who keeps a statement waiting on the server: another workstation's import or restore names
// itself (application_name, see ConnectionDescription), so the window can say what it waits for.
namespace postgresql {

// Starts looking, beside the caller, which session the statement on `connection` waits for; the
// function returned gives what the operator reads about it ("另一工作站正在导入数据，请稍候或取消"),
// empty until known or when it is nothing of ours. Asked on a connection of its own, so it never
// waits on the one that is stuck.
std::function<QString()> lookForLockHolder(PGconn* connection);

} // namespace postgresql
