/*
 * Runs `database status`, `init` and `copy`. run accepts only the shapes its usage shows, resolves
 * the data folder's connection description once and hands it to the action. status reports the
 * backend, the location and the schema version. init makes the tables on the database and can set
 * a server's accounts up as roles with a first administrator. copy moves the folder's database
 * file onto the configured server database, then makes roles for the copied accounts.
 */
#include "app/databasecommand.h"

#include "app/commandconnection.h"
#include "app/commandrun.h"
#include "app/databasesettings.h"
#include "base/datafoldernames.h"
#include "base/passwordrule.h"
#include "store/accountroles.h"
#include "store/database.h"
#include "store/databasecopy.h"
#include "store/userstore.h"

#include <QDir>
#include <QTextStream>
#include <algorithm>

namespace databasecommand {
namespace {

constexpr int kRefused = 2;
constexpr int kFailed = 3;

using commandrun::fail;

QString backendName(const ConnectionDescription& d) {
    return d.backend == ConnectionDescription::Backend::Postgresql
               ? QStringLiteral("PostgreSQL（服务器数据库，多台电脑共用）")
               : QStringLiteral("SQLite（本机数据库文件）");
}

QString shownWhere(const ConnectionDescription& d) {
    return d.backend == ConnectionDescription::Backend::Sqlite ? QDir::toNativeSeparators(d.file) : d.where();
}

int status(const ConnectionDescription& d) {
    QTextStream& out = commandrun::out();
    out << QStringLiteral("数据库类型：") << backendName(d) << '\n'
        << QStringLiteral("位置：") << shownWhere(d) << '\n';
    // Flushed before opening, since open may ask for a password on the terminal and the type and
    // location should show first.
    out.flush();
    auto db = commandconnection::open(d);
    // Only on a server is NotFound read this way; status still exits with 0.
    if (db.is(ErrorKind::NotFound) && d.backend == ConnectionDescription::Backend::Postgresql) {
        // Reached, but empty: nothing of ours there yet.
        out << QStringLiteral("结构版本：无（尚未创建数据表，可运行 hemlun database init）") << Qt::endl;
        return 0;
    }
    if (!db)
        return fail(kRefused, db.error());
    Result<int> version = (*db)->schemaVersion();
    if (!version)
        return fail(kRefused, QStringLiteral("数据库错误：") + version.error());
    out << QStringLiteral("结构版本：") << *version << Qt::endl;
    return 0;
}

// Sets the server's accounts up as roles, with `administrator` as their first administrator when no
// account of that name exists yet; its password is asked (twice on a terminal, else one line read
// from standard input).
int setUpAccounts(const Database& db, const QString& administrator, const QString& settingsFile) {
    AccountRoles roles(db);
    // setUp runs even when the administrator already exists, so the roles' rights are set on every
    // run.
    if (Status s = roles.setUp(); !s)
        return fail(kRefused, QStringLiteral("无法设置服务器账户（需以数据库所有者运行，且它有 CREATEROLE 权限）：") +
                                  s.error());
    Result<QVector<ServerAccount>> accounts = roles.list();
    if (!accounts)
        return fail(kRefused, accounts.error());
    for (const ServerAccount& a : *accounts) {
        // Compared without case: with an account "Admin", `--admin admin` changes nothing, asks no
        // password and still marks the settings to log in as server accounts.
        if (a.name.compare(administrator, Qt::CaseInsensitive) == 0) {
            commandrun::out() << QStringLiteral("账户“%1”已存在，未作改动。").arg(a.name) << Qt::endl;
            datafolder::setLogsInAsServerAccount(settingsFile);
            return 0;
        }
    }
    const std::optional<QString> password =
        commandconnection::newPassword(QStringLiteral("管理员账户“%1”").arg(administrator));
    if (!password)
        return fail(kRefused, QStringLiteral("没有得到管理员账户的密码，未创建账户。"));
    // A non-empty problem from the password rule refuses the password, and the account is not
    // created.
    if (const QString problem = hemlun::newPasswordProblem(*password); !problem.isEmpty())
        return fail(kRefused, problem + QStringLiteral("，未创建账户。"));
    if (Status s = roles.add(administrator, *password, true); !s)
        return fail(kRefused, s.error());
    commandrun::out() << QStringLiteral("已创建管理员账户“%1”。").arg(administrator) << Qt::endl;
    // The window on this computer logs in as the accounts from now on, offering the first one.
    datafolder::setLogsInAsServerAccount(settingsFile);
    datafolder::rememberAccounts(settingsFile, {administrator});
    return 0;
}

int init(const ConnectionDescription& d, const QString& administrator, const QString& settingsFile) {
    // Unlike status, init may create the tables; created() afterwards tells whether this run did.
    auto db = commandconnection::open(d, Database::Creation::IfMissing);
    if (!db)
        return fail(kRefused, db.error());
    Result<int> version = (*db)->schemaVersion();
    if (!version)
        return fail(kRefused, QStringLiteral("数据库错误：") + version.error());
    QTextStream& out = commandrun::out();
    if ((*db)->created())
        out << QStringLiteral("已在数据库“%1”中创建本软件的数据表（结构版本 %2）。")
                   .arg(shownWhere(d))
                   .arg(*version);
    else
        out << QStringLiteral("数据库“%1”中已有本软件的数据表（结构版本 %2），未作改动。")
                   .arg(shownWhere(d))
                   .arg(*version);
    out << Qt::endl;
    if (!administrator.isEmpty())
        return setUpAccounts(**db, administrator, settingsFile);
    // Tables a newer release added get the accounts' rights too.
    if (const Result<bool> roles = AccountRoles(**db).inUse(); roles && *roles) {
        if (Status s = AccountRoles(**db).setUp(); !s)
            return fail(kRefused, QStringLiteral("无法更新服务器账户的权限：") + s.error());
    }
    return 0;
}

// After a copy onto a server whose accounts are its roles: a role for each copied account that has
// none, with a new password asked for each (the file's hashes cannot become the server's).
void makeRolesForCopiedAccounts(const ConnectionDescription& target, const Database& source) {
    // Every failure here, from opening the target to listing accounts, ends the step without a
    // message: the copy has already succeeded, and the exit status stays 0.
    auto db = commandconnection::open(target, Database::Creation::Never);
    if (!db)
        return;
    AccountRoles roles(**db);
    const Result<bool> inUse = roles.inUse();
    const Result<QVector<User>> copied = UserStore(source).list();
    const Result<QVector<ServerAccount>> existing = roles.list();
    if (!inUse || !*inUse || !copied || !existing)
        return;
    QTextStream& out = commandrun::out();
    QTextStream& err = commandrun::err();
    for (const User& user : *copied) {
        const QString name = user.name.trimmed();
        // Matched, ignoring case, against the roles listed before the loop.
        const bool there = std::any_of(existing->begin(), existing->end(), [&](const ServerAccount& a) {
            return a.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Empty names, and names that already have a role, are skipped without a question.
        if (name.isEmpty() || there)
            continue;
        const std::optional<QString> password = commandconnection::newPassword(QStringLiteral("账户“%1”").arg(name));
        // A missing password, a rule problem or a failed add each becomes the problem said on
        // standard error; the loop goes on with the next account.
        QString problem = password ? hemlun::newPasswordProblem(*password) : QStringLiteral("没有得到密码");
        if (problem.isEmpty()) {
            if (Status s = roles.add(name, *password, false); !s)
                problem = s.error();
        }
        if (problem.isEmpty())
            out << QStringLiteral("已创建账户“%1”。").arg(name) << Qt::endl;
        else
            err << QStringLiteral("账户“%1”未创建：%2").arg(name, problem) << Qt::endl;
    }
}

int copy(ConnectionDescription target, const QString& fromFolder) {
    if (target.backend != ConnectionDescription::Backend::Postgresql)
        return fail(kRefused,
                    QStringLiteral("hemlun.ini 中没有配置服务器数据库（[database] backend=postgresql），"
                                   "无处可复制。"));
    const QString sourceFile = QDir(fromFolder).absoluteFilePath(datafolder::kDatabaseFile);
    // The source file is opened with Creation::Never, so a folder without it is refused with
    // status 2.
    auto source = Database::open(ConnectionDescription::sqliteFile(sourceFile), Database::Creation::Never);
    if (!source)
        return fail(kRefused, source.error());
    {
        // Reached and ours or empty: what stops the copy later is the copy's own failure.
        auto probe = commandconnection::open(target);
        // NotFound is let through: an empty server database can still take the copy.
        if (!probe && !probe.is(ErrorKind::NotFound))
            return fail(kRefused, probe.error());
        if (probe)
            target.password = (*probe)->description().password;
    }
    Result<databasecopy::Copied> copied = databasecopy::copyInto(**source, target);
    if (!copied) {
        // A refused copy exits with 2; any other failure exits with 3 and says the server database
        // was left unwritten.
        if (copied.is(ErrorKind::Refused))
            return fail(kRefused, copied.error());
        return fail(kFailed, QStringLiteral("复制失败，服务器数据库未写入任何数据：") + copied.error());
    }
    QTextStream& out = commandrun::out();
    // One line per copied table: its name, a tab and its row count.
    for (const auto& [table, rows] : copied->rows)
        out << table << '\t' << rows << '\n';
    out << QStringLiteral("已将“%1”复制到数据库“%2”，行数和金额合计核对无误。")
               .arg(QDir::toNativeSeparators(sourceFile), target.where())
        << Qt::endl;
    makeRolesForCopiedAccounts(target, **source);
    return 0;
}

} // namespace

bool isDatabaseCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("database");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] database status                   显示所用数据库的类型、位置和结构版本\n"
        "  hemlun [--home DIR] database init [--admin NAME]      在空的服务器数据库中创建本软件的数据表；"
        "--admin：把账户设为服务器角色，NAME 为第一个管理员\n"
        "  hemlun [--home DIR] database copy --from FOLDER       把 FOLDER 中的 DataBase.mdb "
        "复制到服务器数据库\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    const QString action = arguments.value(1);
    // `database init --admin ann` has four words and passes. `database status --x` has three and
    // is refused with status 1 and the usage.
    const bool known =
        (arguments.size() == 2 && (action == QLatin1String("status") || action == QLatin1String("init"))) ||
        (arguments.size() == 4 && action == QLatin1String("init") && arguments.at(2) == QLatin1String("--admin") &&
         !arguments.at(3).trimmed().isEmpty()) ||
        (arguments.size() == 4 && action == QLatin1String("copy") &&
         arguments.at(2) == QLatin1String("--from") && !arguments.at(3).isEmpty());
    if (!known)
        return commandrun::wrongUse(QStringLiteral("用法错误。"), usage());
    Result<ConnectionDescription> d = commandconnection::describe(dataFolder);
    if (!d)
        return fail(kRefused, d.error());
    if (action == QLatin1String("status"))
        return status(*d);
    if (action == QLatin1String("init")) {
        // The administrator is trimmed, so `--admin " ann "` names ann; an all-space name was
        // already refused above.
        const QString administrator = arguments.size() == 4 ? arguments.at(3).trimmed() : QString();
        if (!administrator.isEmpty() && d->backend != ConnectionDescription::Backend::Postgresql)
            return fail(kRefused, QStringLiteral("本机数据库没有服务器账户，--admin 只用于服务器数据库。"));
        return init(*d, administrator, QDir(dataFolder).filePath(datafolder::kSettingsFile));
    }
    // Only copy is left, and its shape puts the folder at index 3.
    return copy(*d, arguments.at(3));
}

} // namespace databasecommand
