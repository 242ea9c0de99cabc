/*
 * Gives commands shared standard streams, exit statuses for the usual failures and one way of
 * opening the data folder's database. openDatabase resolves the connection description and opens a
 * server database without ever creating it. It opens or creates the embedded file as Opening asks,
 * then names the command's account on the open database.
 */
#include "app/commandrun.h"

#include "app/commandconnection.h"
#include "app/datafolder.h"

#include <QDir>
#include <QFileInfo>

namespace commandrun {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int fail(int status, const QString& message) {
    // Standard output is flushed first, so its pending text appears before the error message.
    out().flush();
    err() << message << Qt::endl;
    return status;
}

int wrongUse(const QString& why, const QString& usage) {
    return fail(1, why + QStringLiteral("\n用法：\n") + usage);
}

int notWritten(const QString& target, const Status& why) {
    return fail(3, QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), why.error()));
}

QString missingDatabase(const QString& dataFolder) {
    return QStringLiteral("数据库“%1”不存在。")
        .arg(QDir::toNativeSeparators(QDir(dataFolder).filePath(datafolder::kDatabaseFile)));
}

namespace {

// The command's account as the log names it: --user, else the system's login name (a server that
// knows its login as an account names that instead).
Result<std::shared_ptr<Database>> withAccount(Result<std::shared_ptr<Database>> db) {
    if (!db)
        return db;
    QString account = commandconnection::options().user;
    if (account.isEmpty())
        account = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    // A failure to set the account replaces the open database with that failure.
    if (Status s = (*db)->setAccount(account); !s)
        return s;
    return db;
}

} // namespace

Result<std::shared_ptr<Database>> openDatabase(const QString& dataFolder, const Opening& opening) {
    Result<ConnectionDescription> where = commandconnection::describe(dataFolder);
    if (!where)
        return where.status();
    if (!opening.application.isEmpty())
        where.value().application = opening.application;
    // A server database is the office's: a command never sets one up.
    if (where->backend != ConnectionDescription::Backend::Sqlite)
        return withAccount(commandconnection::open(*where, Database::Creation::Never, opening.foreign));
    // With whenMissing set, a missing file is refused before opening, so nothing is created.
    if (!opening.whenMissing.isEmpty() && !QFileInfo(where->file).isFile())
        return Status::failure(opening.whenMissing);
    // Reached with whenMissing empty or the file present; only the former lets Database::open
    // create it.
    return withAccount(Database::open(
        *where, opening.whenMissing.isEmpty() ? Database::Creation::IfMissing : Database::Creation::Never, {},
        opening.foreign));
}

} // namespace commandrun
