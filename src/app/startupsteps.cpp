/*
 * Startup steps for the window. The database is opened either as a local SQLite file, after a
 * writability check, or on a server through connectToServer. The operator is offered the chance to
 * undo a restore that was interrupted. The code makes sure that some account can log in. Each step
 * reports through the current Dialogs and gives null or Quit instead of throwing, so the caller
 * ends the start on those values. finishInterruptedRestore removes the backup folder's leftovers
 * at its end, whichever answer the operator gave.
 */
#include "app/startupsteps.h"

#include "app/serverconnect.h"
#include "exchange/backupfolder.h"
#include "exchange/backupprogress.h"
#include "exchange/restore.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/userstore.h"
#include "ui/dialogs.h"
#include "users/accounts.h"
#include "users/firstaccountdialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace startup {
namespace {

void refuse(QWidget* parent, const QString& text) {
    Dialogs::current().message(parent, Dialogs::Icon::Critical, kSoftwareHint, text);
}

// Whether the database at `path` can be written; refused, saying why nothing could be saved, when not.
Status checkWritable(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // An existing file that cannot be written is refused; a file that does not exist yet is judged
    // only by its folder's permission below.
    if (file.exists() && !file.isWritable())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”是只读文件，无法保存任何修改。请检查文件的权限后再启动本软件。")
                .arg(QDir::toNativeSeparators(path)));
    if (!QFileInfo(folder).isWritable())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral(
                "数据库所在的文件夹“%1”是只读的，无法保存任何修改。请检查文件夹的权限后再启动本软件。")
                .arg(QDir::toNativeSeparators(folder)));
    return Status::success();
}

// An older file may store one 发票号 on several invoices: it still opens, and the operator learns
// which numbers to mend. Never stops the start.
void warnRepeatedNumbers(const Database& db, QWidget* parent) {
    // At most ten numbers are named: with 12 repeated numbers, the first ten are joined with "、"
    // and "等12个" is appended.
    constexpr int kShown = 10;
    const Result<QStringList> repeated = InvoiceStore(db).repeatedNumbers();
    // A failed query is passed over in silence as well, since this warning never stops the start.
    if (!repeated || repeated->isEmpty())
        return;
    QString numbers = repeated->mid(0, kShown).join(QStringLiteral("、"));
    if (repeated->size() > kShown)
        numbers += QStringLiteral("等%1个").arg(repeated->size());
    Dialogs::current().message(parent, Dialogs::Icon::Warning, kSoftwareHint,
                               QStringLiteral("数据库中有重复的发票号：%1。\n"
                                              "请用“数据检查”找出这些发票并更正发票号。")
                                   .arg(numbers));
}

} // namespace

std::shared_ptr<Database> openDatabase(const QString& path, QWidget* parent) {
    if (Status writable = checkWritable(path); !writable) {
        // The check runs before Database::open, so the message can promise that the file was not
        // touched.
        refuse(parent, writable.error() + QStringLiteral("文件未作任何改动。"));
        return nullptr;
    }
    Result<std::shared_ptr<Database>> db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        refuse(parent, db.error());
        return nullptr;
    }
    warnRepeatedNumbers(**db, parent);
    return *db;
}

std::shared_ptr<Database> openDatabase(const ConnectionDescription& where, const QString& settingsFile,
                                       QWidget* parent) {
    // Only SQLite descriptions go through the writability check and the repeated-number warning;
    // any other backend goes to the server connection loop.
    if (where.backend == ConnectionDescription::Backend::Sqlite)
        return openDatabase(where.file, parent);
    return connectToServer(where, settingsFile, parent);
}

void finishInterruptedRestore(const Database& db, const QString& dataFolder, const QString& programVersion,
                              QWidget* parent) {
    // An empty path means no interrupted restore is recorded; in that case, or when the operator
    // answers 否, the record is forgotten and the present data stays.
    const QString copy = restore::interruptedSafetyCopy(dataFolder);
    const QString shown = QDir::toNativeSeparators(copy);
    if (copy.isEmpty() ||
        !Dialogs::current().question(parent, Dialogs::Icon::Question, kSoftwareHint,
                                     QStringLiteral("上次的数据恢复没有完成，数据库和模板可能不一致。\n\n"
                                                    "是否将数据恢复为恢复前的状态？恢复前的数据保存在“%1”。"
                                                    "选“否”则保留现在的数据。")
                                         .arg(shown),
                                     // 是 loses nothing: the data as it is now is kept as well.
                                     Dialogs::Default::Yes)) {
        restore::forgetInterrupted(dataFolder);
    } else {
        // The restore reads from the safety copy; `interrupted` receives where the data as it was
        // at the interruption has been saved.
        BackupJob job;
        job.dataFolder = dataFolder;
        job.folder = copy;
        job.programVersion = programVersion;
        job.time = QDateTime::currentDateTime();
        QString interrupted;
        const backupprogress::Outcome restored =
            backupprogress::run(db.description(), job, {parent, kSoftwareHint, QStringLiteral("正在恢复")},
                                [&interrupted](const Database& worker, const BackupJob& j) {
                                    return restore::run(worker, j, &interrupted);
                                });
        if (!restored.status.ok() && restore::interruptedSafetyCopy(dataFolder).isEmpty()) {
            // Nothing was put back (a restore is all or nothing): the question stays for the next
            // start, which the restore's own bookkeeping would have dropped.
            restore::rememberInterrupted(dataFolder, copy);
        }
        if (restored.status.ok())
            showInfo(parent, QStringLiteral("已恢复为恢复前的数据。\n中断时的数据已另存在：") +
                                 QDir::toNativeSeparators(interrupted));
        else if (restored.cancelled && restored.status.is(ErrorKind::Refused))
            showInfo(parent, QStringLiteral("恢复已取消，数据未作任何改动。\n恢复前的数据仍保存在“%1”，"
                                            "下次启动时会再次询问。")
                                 .arg(shown));
        else
            refuse(parent, QStringLiteral("无法恢复为恢复前的数据：%1\n恢复前的数据仍保存在“%2”，"
                                          "可在“数据备份”窗口中从该文件夹恢复。")
                               .arg(restored.status.error(), shown));
    }
    // Runs after every branch above, so the leftovers go whether the restore was declined,
    // succeeded or failed.
    backupfolder::removeLeftovers(dataFolder);
}

LoginStart ensureLoginPossible(const Database& db, QWidget* parent) {
    Result<QVector<User>> all = UserStore(db).list();
    if (!all) {
        showDatabaseError(parent, all.error());
        return LoginStart::Quit;
    }
    QVector<User> unusable;
    for (const User& user : *all) {
        if (!accounts::canLogIn(user))
            unusable.append(user);
    }
    // One usable account is enough: 3 users with 2 unusable gives Login; 3 unusable out of 3 leads
    // to the question; an empty table skips the question and goes straight to the dialog.
    if (!all->isEmpty() && unusable.size() < all->size())
        return LoginStart::Login;
    if (!unusable.isEmpty() &&
        !Dialogs::current().question(
            parent, Dialogs::Icon::Question, kSoftwareHint,
            QStringLiteral("用户表中的 %1 个账户都无法登录：它们保存的密码不是本软件加密的格式"
                           "（可能是明文、已损坏或由其他程序写入）。\n\n是否创建新的登录用户？"
                           "原有账户将保留，并标记为不可用，不会被删除。")
                .arg(unusable.size()),
            Dialogs::Default::Yes))
        return LoginStart::Quit;
    // Reached with an empty user table, or after the operator agreed; the dialog also gets the
    // unusable accounts. Accepting it counts as already logged in.
    FirstAccountDialog first(db, unusable, parent);
    // Asking again for the password just typed twice would only be in the way.
    return first.exec() == QDialog::Accepted ? LoginStart::LoggedIn : LoginStart::Quit;
}

} // namespace startup
