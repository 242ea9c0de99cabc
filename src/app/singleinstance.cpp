#include "app/singleinstance.h"

#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_folder(dataFolder), m_path(QDir(dataFolder).filePath(QStringLiteral("hemlun.lock"))), m_lock(m_path) {
    // Never treat a live holder's lock as stale, however long it has been held.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Outcome SingleInstance::acquire() {
    m_reason.clear();
    if (m_lock.tryLock(0))
        return Outcome::Acquired;
    return classifyFailure();
}

SingleInstance::Outcome SingleInstance::takeOver() {
    m_reason.clear();
    m_lock.removeStaleLockFile();
    return acquire();
}

SingleInstance::Outcome SingleInstance::classifyFailure() {
    if (m_lock.error() == QLockFile::LockFailedError) {
        // QLockFile already took over a lock of this machine whose process has ended; what is left
        // is a live owner here, or an owner it could not check.
        qint64 pid = 0;
        QString host;
        QString application;
        if (!m_lock.getLockInfo(&pid, &host, &application)) {
            m_reason = QStringLiteral("锁文件的内容无法识别");
            return Outcome::Unconfirmed;
        }
        if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
            m_reason = QStringLiteral("锁文件由计算机“%1”上的程序创建，无法确认它是否仍在运行").arg(host);
            return Outcome::Unconfirmed;
        }
        return Outcome::RunningCopy;
    }
    // The lock file cannot be made: say why, as the file system tells it.
    const QFileInfo folder(m_folder);
    if (!folder.isDir())
        m_reason = QStringLiteral("数据文件夹不存在");
    else if (!folder.isWritable())
        m_reason = QStringLiteral("数据文件夹是只读的");
    else {
        QTemporaryFile probe(QDir(m_folder).filePath(QStringLiteral("hemlun.lock.XXXXXX")));
        m_reason = probe.open() ? QStringLiteral("无法写入锁文件") : probe.errorString();
    }
    return Outcome::CannotCreate;
}

bool claimDataFolder(SingleInstance& instance, QWidget* parent) {
    SingleInstance::Outcome outcome = instance.acquire();
    if (outcome == SingleInstance::Outcome::Unconfirmed) {
        const bool takeOver = Dialogs::current().question(
            parent, Dialogs::Icon::Question, QStringLiteral("系统提示"),
            QStringLiteral("数据文件夹“%1”已被锁定：%2。\n\n如果确定没有其他程序（包括其他电脑上的本软件）"
                           "正在使用这个文件夹，可以解除锁定并继续启动。是否解除锁定？")
                .arg(QDir::toNativeSeparators(QFileInfo(instance.lockPath()).path()), instance.reason()));
        if (!takeOver)
            return false;
        outcome = instance.takeOver();
    }
    switch (outcome) {
    case SingleInstance::Outcome::Acquired:
        return true;
    case SingleInstance::Outcome::RunningCopy:
        Dialogs::current().message(parent, Dialogs::Icon::Information, QStringLiteral("系统提示"),
                                   QStringLiteral("系统不允许程序运行多次，请关闭后再试。"));
        return false;
    case SingleInstance::Outcome::Unconfirmed:
    case SingleInstance::Outcome::CannotCreate:
        Dialogs::current().message(
            parent, Dialogs::Icon::Critical, QStringLiteral("系统提示"),
            QStringLiteral("无法创建锁文件“%1”：%2。\n请检查数据文件夹是否可写、"
                           "磁盘是否已满，然后再启动本软件。")
                .arg(QDir::toNativeSeparators(instance.lockPath()), instance.reason()));
        return false;
    }
    return false;
}
