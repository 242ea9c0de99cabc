#pragma once

#include <QString>
#include <memory>

class Database;
struct ConnectionDescription;
class QWidget;

// The steps of a windowed start between the single-instance lock and the login window. Each tells
// the operator what stops it; false or null means the program ends, with every file as it was.
namespace startup {

// Opens the database the windows work on. Refuses a database or folder that cannot be written
// (said now, not at the first save that fails) and anything Database::open refuses. A database
// that stores a 发票号 more than once opens, with a warning that names the numbers.
std::shared_ptr<Database> openDatabase(const QString& path, QWidget* parent = nullptr);
// The same for the database the data folder's settings (`settingsFile`) name: its DataBase.mdb as
// above, or a server database (see connectToServer: the password asked until the server takes it,
// any other refusal offering 重试 and 修改连接设置).
std::shared_ptr<Database> openDatabase(const ConnectionDescription& where, const QString& settingsFile,
                                       QWidget* parent = nullptr);

// A restore that was cut short: offers to put back the data as it was before it, from its safety
// copy (恢复前数据/…), on a worker with a progress window and 取消. 否 forgets it; 取消 or a
// failure leaves the data as it is and keeps the question for the next start. Then removes what
// cut-short backups and restores left in the data folder. Never stops the start.
void finishInterruptedRestore(const Database& db, const QString& dataFolder, const QString& programVersion,
                              QWidget* parent = nullptr);

// How the start goes on once ensureLoginPossible is done.
enum class LoginStart {
    Quit,     // nobody can log in and the operator made no account: the program ends
    Login,    // the login window asks for a user name and password
    LoggedIn, // the operator has just created the account and typed its password twice: he is in
};

// Makes sure someone can log in: with no account the operator creates the first one; when no
// stored account can ever log in, says so and offers to create a new one, keeping the old rows
// marked unusable.
LoginStart ensureLoginPossible(const Database& db, QWidget* parent = nullptr);

} // namespace startup
