#include "exchange/backupdialog.h"

#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/restore.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kChooserTitle = QStringLiteral("浏览系统文件夹");
constexpr int kSteps = 1000;

void showCritical(QWidget* parent, const QString& text) {
    Dialogs::current().message(parent, Dialogs::Icon::Critical, kSoftwareHint, text);
}

// One half of the window: a group with the path field, its "<<" chooser and the action button.
QGroupBox* half(QWidget* parent, const QString& frame, const QString& title, QLineEdit* field,
                const QString& chooser, const QString& action, const QString& actionText) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(frame);
    auto* choose = new QPushButton(QStringLiteral("<<"), box);
    choose->setObjectName(chooser);
    choose->setAutoDefault(false);
    auto* run = new QPushButton(actionText, box);
    run->setObjectName(action);
    run->setAutoDefault(false);
    auto* grid = new QGridLayout(box);
    grid->addWidget(field, 0, 0);
    grid->addWidget(choose, 0, 1);
    grid->addWidget(run, 1, 0, 1, 2, Qt::AlignRight);
    return box;
}

} // namespace

BackupDialog::BackupDialog(const Database& db, QString dataFolder, QString programVersion, QWidget* parent)
    : QDialog(parent), m_db(db), m_dataFolder(std::move(dataFolder)),
      m_programVersion(std::move(programVersion)), m_copyAddress(new QLineEdit(this)),
      m_findAddress(new QLineEdit(this)) {
    setObjectName(QStringLiteral("数据模板备份"));
    setWindowTitle(QStringLiteral("数据模板备份"));
    m_copyAddress->setObjectName(QStringLiteral("CopyAddress"));
    m_findAddress->setObjectName(QStringLiteral("FindAddress"));
    m_copyAddress->setMinimumWidth(360);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(half(this, QStringLiteral("Frame1"), QStringLiteral("数据模板备份"), m_copyAddress,
                           QStringLiteral("Command1"), QStringLiteral("Command2"),
                           QStringLiteral("一键备份数据")));
    layout->addWidget(half(this, QStringLiteral("Frame2"), QStringLiteral("数据模板恢复"), m_findAddress,
                           QStringLiteral("Command3"), QStringLiteral("Command4"),
                           QStringLiteral("一键恢复数据")));

    connect(findChild<QPushButton*>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &BackupDialog::chooseBackupTarget);
    connect(findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &BackupDialog::makeBackup);
    connect(findChild<QPushButton*>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            &BackupDialog::chooseRestoreSource);
    connect(findChild<QPushButton*>(QStringLiteral("Command4")), &QPushButton::clicked, this,
            &BackupDialog::restoreBackup);
}

void BackupDialog::chooseBackupTarget() {
    const QString chosen = Dialogs::current().chooseFolder(this, kChooserTitle, QString());
    if (chosen.isEmpty()) // a cancelled chooser leaves the field as it was
        return;
    m_copyAddress->setText(QDir::toNativeSeparators(QDir(chosen).filePath(QStringLiteral("Cdata"))));
}

void BackupDialog::chooseRestoreSource() {
    const QString chosen = Dialogs::current().chooseFolder(this, kChooserTitle, QString());
    if (!chosen.isEmpty())
        m_findAddress->setText(QDir::toNativeSeparators(chosen));
}

BackupOutcome BackupDialog::runShowingProgress(const QString& folder, const QString& verb, bool cancellable,
                                               const Work& work) {
    QProgressDialog progress(verb + QStringLiteral("…"), cancellable ? QStringLiteral("取消") : QString(), 0,
                             kSteps, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    BackupJob job;
    job.dataFolder = m_dataFolder;
    job.folder = folder;
    job.programVersion = m_programVersion;
    job.time = QDateTime::currentDateTime();
    job.progress = [&progress, verb](const QString& item, qint64 done, qint64 total) {
        progress.setLabelText(verb + QStringLiteral("：") + QDir::toNativeSeparators(item));
        progress.setValue(total > 0 ? int(done * kSteps / total) : 0);
        return !progress.wasCanceled();
    };
    const BackupOutcome outcome = work(m_db, job);
    progress.reset();
    return outcome;
}

void BackupDialog::makeBackup() {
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
    if (!info.exists()) {
        showInfo(this, QStringLiteral("文件夹不存在，自动创建文件夹！"));
        if (!QDir().mkpath(target)) {
            showCritical(this, QStringLiteral("无法创建文件夹“%1”，请检查路径和权限。").arg(target));
            return;
        }
    } else if (backupfolder::holdsBackup(target) &&
               !askYesNo(this, QStringLiteral("该文件夹已有备份，是否覆盖？"), Dialogs::Default::No)) {
        return;
    }

    const BackupOutcome outcome = runShowingProgress(target, QStringLiteral("正在备份"), true, backup::make);

    if (outcome.ok())
        showInfo(this, QStringLiteral("文件备份成功，存储路径为：") + target);
    else if (outcome.problem == BackupProblem::Cancelled)
        showInfo(this, QStringLiteral("备份已取消。"));
    else
        showCritical(this, QStringLiteral("备份失败：%1\n当前数据未作任何改动。").arg(outcome.error));
}

void BackupDialog::restoreBackup() {
    const QString source = m_findAddress->text().trimmed();
    if (source.isEmpty()) {
        showInfo(this, QStringLiteral("请选择您备份数据所在的文件夹！"));
        m_findAddress->setFocus();
        return;
    }

    // No cancel: once the safety copy is taken the restore runs to its end or is undone.
    const BackupOutcome outcome = runShowingProgress(source, QStringLiteral("正在恢复"), false, restore::run);

    if (outcome.ok()) {
        m_restored = true;
        showInfo(this, QStringLiteral("数据恢复成功，请重启软件！\n恢复前的数据已保存在：") +
                           QDir::toNativeSeparators(outcome.safetyCopy));
        return;
    }
    // A restore that got past its safety copy and failed has been undone; its text says how.
    const QString kept =
        outcome.safetyCopy.isEmpty() ? QStringLiteral("\n当前数据未作任何改动。") : QString();
    if (outcome.problem == BackupProblem::Refused)
        showInfo(this, outcome.error == restore::kIncomplete ? outcome.error : outcome.error + kept);
    else
        showCritical(this, QStringLiteral("有错误发生，数据恢复失败！\n") + outcome.error + kept);
}
