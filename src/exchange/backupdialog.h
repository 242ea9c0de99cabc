#pragma once

#include "exchange/backupjob.h"

#include <QDialog>

class Database;
class QLineEdit;

// 数据模板备份: backs the data up into a folder the operator chooses and restores it from one,
// each with one button. CopyAddress / Command1 "<<" / Command2 "一键备份数据" in Frame1,
// FindAddress / Command3 "<<" / Command4 "一键恢复数据" in Frame2.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(const Database& db, QString dataFolder, QString programVersion, QWidget* parent = nullptr);

    // Whether a restore replaced the data while the window was open: the main window then reloads.
    bool restored() const { return m_restored; }

private:
    void chooseBackupTarget();
    void chooseRestoreSource();
    void makeBackup();
    void restoreBackup();
    using Work = std::function<BackupOutcome(const Database&, const BackupJob&)>;
    // Runs `work` on `folder` with a progress window that shows `verb` and the file at hand.
    BackupOutcome runShowingProgress(const QString& folder, const QString& verb, bool cancellable,
                                     const Work& work);

    const Database& m_db;
    QString m_dataFolder;
    QString m_programVersion;
    bool m_restored = false;

    QLineEdit* m_copyAddress;
    QLineEdit* m_findAddress;
};
