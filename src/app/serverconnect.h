#pragma once

#include <QString>
#include <memory>

class Database;
struct ConnectionDescription;
class QWidget;

namespace startup {

// Connects the window to the server database `where` names. A password the server asks for is
// asked (again, while the server refuses it; never kept beyond this run); any other refusal offers
// 重试, 修改连接设置 (the server as host:port/name and the user, written to `settingsFile`'s
// [database]) or 退出, which gives null.
std::shared_ptr<Database> connectToServer(ConnectionDescription where, const QString& settingsFile,
                                          QWidget* parent = nullptr);

} // namespace startup
