/*
 * Decides from the [database] group of a data folder's settings file which database to use, and
 * reads and writes two more keys of that group for logging in as a server account.
 * databaseDescription turns the group into a ConnectionDescription. A missing or "sqlite" backend
 * gives the folder's own database file. "postgresql" fills host, name, user, the TLS fields and an
 * optional port. Any other backend is refused. The four account functions each open the settings
 * file anew, so their calls need no order.
 */
#include "app/databasesettings.h"

#include "base/datafoldernames.h"

#include <QDir>
#include <QSettings>

namespace datafolder {

Result<ConnectionDescription> databaseDescription(const QString& folder) {
    const QString iniPath = QDir(folder).filePath(kSettingsFile);
    const QSettings settings(iniPath, QSettings::IniFormat);
    // Every value is trimmed, so "backend = PostgreSQL " still matches once lowercased.
    const auto value = [&](const char* key) {
        return settings.value(QStringLiteral("database/") + QLatin1String(key)).toString().trimmed();
    };
    const QString backend = value("backend").toLower();
    // A missing or blank backend key means the local file, as does "sqlite".
    if (backend.isEmpty() || backend == QLatin1String("sqlite"))
        return ConnectionDescription::sqliteFile(QDir(folder).filePath(kDatabaseFile));
    const QString shownIni = QDir::toNativeSeparators(iniPath);
    if (backend != QLatin1String("postgresql"))
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("“%1”中 [database] 的 backend=%2 无法识别，应为 sqlite 或 postgresql。")
                .arg(shownIni, value("backend")));
    ConnectionDescription d;
    d.backend = ConnectionDescription::Backend::Postgresql;
    d.host = value("host");
    d.name = value("name");
    d.user = value("user");
    d.sslmode = value("sslmode");
    d.sslrootcert = value("sslrootcert");
    // An empty port keeps the description's default port; a given one must parse and lie in
    // 1..65535, so "0", "70000" or "54x" are refused.
    if (const QString port = value("port"); !port.isEmpty()) {
        bool ok = false;
        d.port = port.toInt(&ok);
        if (!ok || d.port <= 0 || d.port > 65535)
            return Status::failure(
                ErrorKind::Refused,
                QStringLiteral("“%1”中 [database] 的 port=%2 不是有效的端口号。").arg(shownIni, port));
    }
    return d;
}

namespace {

const QString kAccountsKey = QStringLiteral("database/accounts");
const QString kNamesKey = QStringLiteral("database/accountNames");

} // namespace

bool logsInAsServerAccount(const QString& settingsFile) {
    const QSettings ini(settingsFile, QSettings::IniFormat);
    // The match ignores case after trimming, so "Server" counts; a missing key or any other text
    // reads as false.
    return ini.value(kAccountsKey).toString().trimmed().compare(QLatin1String("server"), Qt::CaseInsensitive) == 0;
}

void setLogsInAsServerAccount(const QString& settingsFile) {
    QSettings(settingsFile, QSettings::IniFormat).setValue(kAccountsKey, QStringLiteral("server"));
}

QStringList rememberedAccounts(const QString& settingsFile) {
    // A missing key gives an empty list.
    return QSettings(settingsFile, QSettings::IniFormat).value(kNamesKey).toStringList();
}

void rememberAccounts(const QString& settingsFile, const QStringList& names) {
    QSettings(settingsFile, QSettings::IniFormat).setValue(kNamesKey, names);
}

} // namespace datafolder
