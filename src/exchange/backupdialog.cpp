/*
 * A dialog with three groups: backing up into a chosen folder, restoring from one, and copying a
 * data folder's database onto the server. Each action button checks its path field and asks for
 * confirmation where needed. It then hands a Work lambda to runShowingProgress, which builds a
 * BackupJob and runs it through backupprogress::run. m_working is set for the length of that run,
 * so further clicks and closing are ignored meanwhile. The outcome is then worded as success,
 * cancellation, refusal or failure. A successful restore or migration sets m_restored.
 */
#include "exchange/backupdialog.h"

#include "exchange/backupsummary.h"

#include "base/datafoldernames.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/backupprogress.h"
#include "exchange/restore.h"
#include "exchange/servermigration.h"
#include "store/database.h"
#include "store/engine.h"
#include "ui/dialogs.h"
#include "ui/namedwidgets.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title shared by all three folder choosers, each of which opens with no starting folder.
const QString kChooserTitle = QStringLiteral("浏览系统文件夹");

// Errors use the critical icon; notices, confirmations and cancellations go through showInfo
// instead.
void showCritical(QWidget* parent, const QString& text) {
    Dialogs::current().message(parent, Dialogs::Icon::Critical, kSoftwareHint, text);
}

// One part of the window: a group with an optional hint, the path field, its "<<" chooser and the
// action button.
struct Half {
    QGroupBox* box;
    QPushButton* choose;
    QPushButton* run;
};

// Lays the group out on a two-column grid. With a hint, the hint spans row 0 and the field and
// chooser move to row 1. The action button always sits one row below the field, spans both columns
// and is aligned right. Without a hint: field and chooser in row 0, button in row 1.
Half half(QWidget* parent, const QString& frame, const QString& title, QLineEdit* field, const QString& chooser,
          const QString& action, const QString& actionText, QLabel* hint = nullptr) {
    auto* box = named::group(frame, title, parent);
    auto* choose = named::button(chooser, QStringLiteral("<<"), box);
    auto* run = named::button(action, actionText, box);
    auto* grid = new QGridLayout(box);
    const int top = hint ? 1 : 0;
    if (hint)
        grid->addWidget(hint, 0, 0, 1, 2);
    grid->addWidget(field, top, 0);
    grid->addWidget(choose, top, 1);
    grid->addWidget(run, top + 1, 0, 1, 2, Qt::AlignRight);
    return {box, choose, run};
}

// Appended to every migration message that is not a success.
const QString kUnchangedServer = QStringLiteral("\n服务器数据库未作任何改动。");

} // namespace

// m_db is held by reference, so the Database must outlive the dialog.
BackupDialog::BackupDialog(const Database& db, QString dataFolder, QString programVersion, QWidget* parent)
    : QDialog(parent), m_db(db), m_dataFolder(std::move(dataFolder)),
      m_programVersion(std::move(programVersion)), m_copyAddress(new QLineEdit(this)),
      m_findAddress(new QLineEdit(this)), m_migrateAddress(new QLineEdit(this)) {
    setObjectName(QStringLiteral("数据模板备份"));
    setWindowTitle(QStringLiteral("数据模板备份"));
    m_copyAddress->setObjectName(QStringLiteral("CopyAddress"));
    m_findAddress->setObjectName(QStringLiteral("FindAddress"));
    m_copyAddress->setMinimumWidth(360);

    auto* layout = new QVBoxLayout(this);
    const Half backup = half(this, QStringLiteral("Frame1"), QStringLiteral("数据模板备份"), m_copyAddress,
                             QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("一键备份数据"));
    const Half restore = half(this, QStringLiteral("Frame2"), QStringLiteral("数据模板恢复"), m_findAddress,
                              QStringLiteral("Command3"), QStringLiteral("Command4"), QStringLiteral("一键恢复数据"));
    m_migrateAddress->setObjectName(QStringLiteral("MigrateAddress"));
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("MigrateHint"));
    hint->setWordWrap(true);
    const Half migration = half(this, QStringLiteral("Frame3"), QStringLiteral("迁移到服务器数据库"),
                                m_migrateAddress, QStringLiteral("Command5"), QStringLiteral("Command6"),
                                QStringLiteral("迁移到服务器数据库"), hint);
    for (const Half& part : {backup, restore, migration})
        layout->addWidget(part.box);
    // Only an engine that receives copies offers migration. Otherwise the hint explains the setup,
    // and the migration field, chooser and button are disabled.
    if (m_db.engine().receivesCopies()) {
        hint->setText(QStringLiteral("把数据文件夹中的 DataBase.mdb 复制到服务器数据库（%1）。服务器数据库中"
                                     "须尚无发票、单位和商品等数据。")
                          .arg(m_db.description().where()));
        // Most often the data this workstation kept before it used the server.
        if (QFileInfo(QDir(m_dataFolder).filePath(datafolder::kDatabaseFile)).isFile())
            m_migrateAddress->setText(QDir::toNativeSeparators(m_dataFolder));
    } else {
        hint->setText(
            QStringLiteral("当前使用的是本机数据库文件，尚未设置服务器数据库。要迁移，请先在数据文件夹的 "
                           "hemlun.ini 中设置 [database] 一节（backend=postgresql 及服务器的地址、"
                           "数据库名和用户名，见说明文件中的“多台电脑共用一个数据库”），"
                           "然后重新启动本软件。"));
        m_migrateAddress->setEnabled(false);
        migration.choose->setEnabled(false);
        migration.run->setEnabled(false);
    }

    connect(backup.choose, &QPushButton::clicked, this, &BackupDialog::chooseBackupTarget);
    connect(backup.run, &QPushButton::clicked, this, &BackupDialog::makeBackup);
    connect(restore.choose, &QPushButton::clicked, this, &BackupDialog::chooseRestoreSource);
    connect(restore.run, &QPushButton::clicked, this, &BackupDialog::restoreBackup);
    connect(migration.choose, &QPushButton::clicked, this, &BackupDialog::chooseMigrationSource);
    connect(migration.run, &QPushButton::clicked, this, &BackupDialog::migrateToServer);
}

void BackupDialog::chooseBackupTarget() {
    const QString chosen = Dialogs::current().chooseFolder(this, kChooserTitle, QString());
    if (chosen.isEmpty()) // a cancelled chooser leaves the field as it was
        return;
    // The target becomes a Cdata folder inside the one chosen. backup::make refuses a folder
    // holding anything other than a backup, and a folder picked in the chooser often holds other
    // files.
    m_copyAddress->setText(QDir::toNativeSeparators(QDir(chosen).filePath(QStringLiteral("Cdata"))));
}

void BackupDialog::chooseRestoreSource() {
    const QString chosen = Dialogs::current().chooseFolder(this, kChooserTitle, QString());
    // Unlike the backup target, a restore source is used exactly as picked.
    if (!chosen.isEmpty())
        m_findAddress->setText(QDir::toNativeSeparators(chosen));
}

void BackupDialog::chooseMigrationSource() {
    const QString chosen = Dialogs::current().chooseFolder(this, kChooserTitle, QString());
    if (!chosen.isEmpty())
        m_migrateAddress->setText(QDir::toNativeSeparators(chosen));
}

void BackupDialog::reject() {
    // m_working also makes the three action slots return at once, so no second job can start while
    // one runs.
    if (!m_working)
        QDialog::reject();
}

Status BackupDialog::runShowingProgress(const QString& folder, const QString& verb, const Work& work,
                                        bool* cancelled) {
    // The job's folder is the backup target, or the source for a restore or migration. job.time is
    // taken when the run starts.
    m_working = true;
    BackupJob job;
    job.dataFolder = m_dataFolder;
    job.folder = folder;
    job.programVersion = m_programVersion;
    job.time = QDateTime::currentDateTime();
    // backupprogress::run returns only with the finished outcome, so m_working is cleared
    // afterwards and any state the work wrote, such as a restore's safety copy path, can be read
    // once this returns.
    const backupprogress::Outcome outcome =
        backupprogress::run(m_db.description(), job, {this, windowTitle(), verb}, work, m_stepObserver);
    m_working = false;
    *cancelled = outcome.cancelled;
    return outcome.status;
}

void BackupDialog::makeBackup() {
    if (m_working)
        return;
    const QString target = m_copyAddress->text().trimmed();
    if (target.isEmpty()) {
        showInfo(this, QStringLiteral("请选择要保存到的文件夹！"));
        m_copyAddress->setFocus();
        return;
    }
    const QFileInfo info(target);
    if (info.exists() && !info.isDir()) {
        showCritical(this, QStringLiteral("“%1”是一个文件，请选择文件夹。").arg(target));
        return;
    }
    // Records whether the folder was made here, so that a failed or cancelled backup can remove it
    // again.
    const bool created = !info.exists();
    if (created) {
        showInfo(this, QStringLiteral("文件夹不存在，自动创建文件夹！"));
        if (!QDir().mkpath(target)) {
            showCritical(this, QStringLiteral("无法创建文件夹“%1”，请检查路径和权限。").arg(target));
            return;
        }
    } else if (backupfolder::holdsBackup(target) &&
               !askYesNo(this, QStringLiteral("该文件夹已有备份，是否覆盖？"), Dialogs::Default::No)) {
        return;
    }

    bool cancelled = false;
    const Status outcome = runShowingProgress(
        target, QStringLiteral("正在备份"),
        [](const Database& db, const BackupJob& job) { return backup::make(db, job); }, &cancelled);

    // rmdir removes only an empty folder. make removes its own staging folder on failure, and the
    // target is only emptied or moved aside once the new backup is complete.
    if (!outcome.ok() && created)
        QDir().rmdir(target); // made for this backup and left empty: nothing of it stays
    // A Refused outcome counts as a cancellation only when 取消 was pressed. Other refusals, such as
    // a folder inside the data folder, are shown as failures with make's own text.
    if (outcome.ok())
        showInfo(this, QStringLiteral("文件备份成功，存储路径为：") + target);
    else if (cancelled && outcome.is(ErrorKind::Refused))
        showInfo(this, QStringLiteral("备份已取消。"));
    else
        showCritical(this, QStringLiteral("备份失败：%1\n当前数据未作任何改动。").arg(outcome.error()));
}

void BackupDialog::restoreBackup() {
    if (m_working)
        return;
    const QString source = m_findAddress->text().trimmed();
    if (source.isEmpty()) {
        showInfo(this, QStringLiteral("请选择您备份数据所在的文件夹！"));
        m_findAddress->setFocus();
        return;
    }
    // Everything is replaced in one go: the operator sees what comes in its place first.
    // A backup of the other kind of database is said too: its data lands where this workstation's lives.
    if (const std::optional<QString> summary = backupsummary::describe(source); summary) {
        const QString note = restore::otherEngineNote(source, m_dataFolder);
        if (!askYesNo(this,
                      QStringLiteral("一键恢复数据将用以下备份替换当前的全部数据（发票、单位、商品、用户和模板）：\n"
                                     "%1\n%2\n%3当前数据会先保存到数据文件夹的“恢复前数据”中。是否恢复？")
                          .arg(QDir::toNativeSeparators(source), *summary,
                               note.isEmpty() ? QString() : note + QLatin1Char('\n')),
                      Dialogs::Default::No))
            return;
    }

    // 取消 is heard until the database is replaced; after that the restore runs to its end (only
    // the template files are left) or is undone.
    bool cancelled = false;
    // Filled by restore::run through the captured reference. An empty value after the run means
    // the restore never reached its safety copy.
    QString safetyCopy;
    const Status outcome = runShowingProgress(
        source, QStringLiteral("正在恢复"),
        [&safetyCopy](const Database& db, const BackupJob& job) {
            return restore::run(db, job, &safetyCopy);
        },
        &cancelled);

    if (outcome.ok()) {
        m_restored = true;
        showInfo(this, QStringLiteral("数据恢复成功，请重启软件！\n恢复前的数据已保存在：") +
                           QDir::toNativeSeparators(safetyCopy));
        return;
    }
    // A restore that got past its safety copy and failed has been undone; its text says how.
    const QString kept = safetyCopy.isEmpty() ? QStringLiteral("\n当前数据未作任何改动。") : QString();
    // A refusal equal to restore::kIncomplete is shown alone, because its text already says what
    // state the data was left in.
    if (cancelled && outcome.is(ErrorKind::Refused))
        showInfo(this, QStringLiteral("恢复已取消。") + kept);
    else if (restore::isRefusal(outcome))
        showInfo(this, outcome.error() == restore::kIncomplete ? outcome.error() : outcome.error() + kept);
    else
        showCritical(this, QStringLiteral("有错误发生，数据恢复失败！\n") + outcome.error() + kept);
}

void BackupDialog::migrateToServer() {
    if (m_working)
        return;
    const QString source = m_migrateAddress->text().trimmed();
    if (source.isEmpty()) {
        showInfo(this, QStringLiteral("请选择要迁移的数据所在的文件夹！"));
        m_migrateAddress->setFocus();
        return;
    }
    const QString server = m_db.description().where();
    // Unlike the overwrite and restore questions, this confirmation defaults to Yes.
    if (!askYesNo(this,
                  QStringLiteral("将把“%1”中的数据库复制到服务器数据库（%2）。\n"
                                 "服务器上现有的账户将由该数据库中的账户代替。是否继续？")
                      .arg(source, server),
                  Dialogs::Default::Yes))
        return;

    bool cancelled = false;
    // .status() reduces the migration's result to the Status that runShowingProgress expects.
    const Status outcome = runShowingProgress(
        source, QStringLiteral("正在迁移"),
        [](const Database& db, const BackupJob& job) { return servermigration::run(db, job).status(); },
        &cancelled);

    // Cancellation, refusal and failure all end with kUnchangedServer; only the success message
    // names the source and the server.
    if (outcome.ok()) {
        m_restored = true;
        showInfo(this, QStringLiteral("迁移完成：已将“%1”中的数据复制到服务器数据库（%2），"
                                      "行数和金额合计核对无误。\n请重启软件。")
                           .arg(source, server));
    } else if (cancelled && outcome.is(ErrorKind::Refused)) {
        showInfo(this, QStringLiteral("迁移已取消。") + kUnchangedServer);
    } else if (servermigration::isRefusal(outcome)) {
        showInfo(this, outcome.error() + kUnchangedServer);
    } else {
        showCritical(this, QStringLiteral("迁移失败：") + outcome.error() + kUnchangedServer);
    }
}
