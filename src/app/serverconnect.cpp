/*
 * Opens the database that a connection description names, asking the operator through the current
 * Dialogs whenever the server turns the attempt down. connectToServer loops on Database::open.
 * When the server asks for a password, or rejects one that was given, it prompts for a new one.
 * Otherwise it offers retry, edit the connection, or quit. changeSettings turns the typed server
 * text into host, optional port and database name, takes a user, clears the password and writes
 * these to the settings file's database group, so the loop's next attempt uses them.
 */
#include "app/serverconnect.h"

#include "store/database.h"
#include "ui/dialogs.h"

#include <QRegularExpression>
#include <QSettings>

namespace startup {
namespace {

// Asks for the server and the user anew and keeps them in the settings; false when cancelled or
// not understood (said so).
bool changeSettings(ConnectionDescription& d, const QString& settingsFile, QWidget* parent) {
    const std::optional<QString> server = Dialogs::current().input(
        parent, kSoftwareHint, QStringLiteral("数据库服务器（主机:端口/数据库名）："), d.server());
    if (!server)
        return false;
    // Host, then an optional colon and port of up to five digits, then a slash and the database
    // name, with outer spaces allowed: "shop:3306/sales" gives host "shop", port "3306" and name
    // "sales", while "shop/sales" leaves the port capture empty.
    static const QRegularExpression form(QStringLiteral("^\\s*([^:/\\s]+)(?::(\\d{1,5}))?/([^/\\s]+)\\s*$"));
    const QRegularExpressionMatch parts = form.match(*server);
    if (!parts.hasMatch()) {
        Dialogs::current().message(
            parent, Dialogs::Icon::Warning, kSoftwareHint,
            QStringLiteral("无法识别“%1”，请按“主机:端口/数据库名”填写。").arg(*server));
        return false;
    }
    const std::optional<QString> user =
        Dialogs::current().input(parent, kSoftwareHint, QStringLiteral("用户名："), d.user);
    if (!user)
        return false;
    d.host = parts.captured(1);
    // An empty port capture converts to 0, which makes the settings file drop its stored port
    // below.
    d.port = parts.captured(2).toInt();
    d.name = parts.captured(3);
    d.user = user->trimmed();
    // The old password belongs to the old server or user; the next open then asks for a password
    // if the server wants one.
    d.password.clear();
    QSettings ini(settingsFile, QSettings::IniFormat);
    ini.setValue(QStringLiteral("database/host"), d.host);
    if (d.port > 0)
        ini.setValue(QStringLiteral("database/port"), d.port);
    else
        ini.remove(QStringLiteral("database/port"));
    ini.setValue(QStringLiteral("database/name"), d.name);
    ini.setValue(QStringLiteral("database/user"), d.user);
    return true;
}

} // namespace

std::shared_ptr<Database> connectToServer(ConnectionDescription where, const QString& settingsFile,
                                          QWidget* parent) {
    for (;;) {
        Result<std::shared_ptr<Database>> db = Database::open(where);
        if (db)
            return *db;
        const bool wanted = Database::wantsPassword(db.status());
        // An empty password that the server rejects does not lead to a new prompt; it falls
        // through to the retry, edit or quit choice.
        if (wanted || (Database::passwordRefused(db.status()) && !where.password.isEmpty())) {
            // Held in memory for this run only: never written anywhere.
            const QString prompt =
                wanted
                    ? QStringLiteral("数据库服务器（%1）要求输入密码。请输入密码：").arg(where.where())
                    : QStringLiteral("数据库服务器（%1）拒绝了这个密码。请重新输入密码：").arg(where.where());
            const std::optional<QString> password =
                Dialogs::current().secretInput(parent, kSoftwareHint, prompt);
            if (!password)
                return nullptr;
            where.password = *password;
            continue;
        }
        QStringList choices{QStringLiteral("重试"), QStringLiteral("修改连接设置"), QStringLiteral("退出")};
        const int choice =
            Dialogs::current().choose(parent, Dialogs::Icon::Critical, kSoftwareHint, db.error(), choices);
        // The result of changeSettings is not checked: whether it was cancelled or not, the loop
        // tries again with `where` as it now stands.
        if (choice == 1)
            changeSettings(where, settingsFile, parent);
        else if (choice != 0)
            return nullptr;
    }
}

} // namespace startup
