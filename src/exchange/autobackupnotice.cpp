#include "exchange/autobackupnotice.h"

#include "exchange/autobackup.h"
#include "ui/dialogs.h"

void showAutoBackupFailure(QWidget* parent, const QString& dataFolder) {
    const QString failure = autobackup::takeUnreportedFailure(dataFolder);
    if (!failure.isEmpty())
        Dialogs::current().message(
            parent, Dialogs::Icon::Warning, kSoftwareHint,
            failure + QStringLiteral("\n请检查磁盘空间和数据文件夹的权限，或在“数据备份”中手动备份。"));
}
