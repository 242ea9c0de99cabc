#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "exchange/backupprogress.h"

#include <QDialog>
#include <functional>

class Database;
class QLineEdit;

// 数据模板备份: backs the data up into a folder the operator chooses and restores it from one,
// each with one button. CopyAddress / Command1 "<<" / Command2 "一键备份数据" in Frame1,
// FindAddress / Command3 "<<" / Command4 "一键恢复数据" in Frame2. Frame3 moves a data folder's
// DataBase.mdb onto the server database (MigrateAddress / Command5 "<<" / Command6
// "迁移到服务器数据库"); on the local file, its MigrateHint says how to set the server up first. The
// work runs off the window's thread, on a connection of its own, with a progress window and 取消.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(const Database& db, QString dataFolder, QString programVersion, QWidget* parent = nullptr);

    // Whether a restore or a migration replaced the data while the window was open: the main window
    // then reloads.
    bool restored() const { return m_restored; }

    // Called on the working thread with the item at hand at every step of a backup or a restore,
    // before the step is shown; a test holds the work there.
    void setStepObserver(backupprogress::StepObserver observer) { m_stepObserver = std::move(observer); }

    // Closing is held back while a backup or a restore runs.
    void reject() override;

private:
    void chooseBackupTarget();
    void chooseRestoreSource();
    void makeBackup();
    void restoreBackup();
    void chooseMigrationSource();
    void migrateToServer();
    using Work = backupprogress::Work;
    // Runs `work` on `folder` on a thread of its own with a progress window that shows `verb` and
    // the file at hand; `*cancelled` tells whether the operator pressed 取消.
    Status runShowingProgress(const QString& folder, const QString& verb, const Work& work, bool* cancelled);

    const Database& m_db;
    QString m_dataFolder;
    QString m_programVersion;
    bool m_restored = false;
    bool m_working = false;
    backupprogress::StepObserver m_stepObserver;

    QLineEdit* m_copyAddress;
    QLineEdit* m_findAddress;
    QLineEdit* m_migrateAddress;
};
