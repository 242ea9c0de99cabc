#include "app/singleinstance.h"

#include "base/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_folder(dataFolder), m_path(QDir(dataFolder).filePath(QStringLiteral("hemlun.lock"))), m_lock(m_path) {
    // Never treat a live holder's lock as stale, however long it has been held.
    m_lock.setStaleLockTime(0);
}

namespace {

QString holderPath(const QString& lockPath) {
    return lockPath + QStringLiteral(".holder");
}

// Something at the lock's place that is not a plain file (a pipe, a device, a folder): reading it
// as a lock could wait for ever, so it is never opened.
bool lockIsNoPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

} // namespace

SingleInstance::~SingleInstance() {
    if (m_toldHolder)
        QFile::remove(holderPath(m_path));
}

void SingleInstance::tellHolder(const QString& what) {
    // Not told is no failure: the refused command then names a window, as before.
    SaveFile file(holderPath(m_path));
    m_toldHolder = file.open() &&
                   file.write(QStringLiteral("%1\n%2\n").arg(QCoreApplication::applicationPid()).arg(what).toUtf8()) >= 0 &&
                   file.commit();
}

QString SingleInstance::holder() {
    const QString window = QStringLiteral("Hemlun窗口");
    qint64 pid = 0;
    if (!m_lock.getLockInfo(&pid, nullptr, nullptr))
        return window;
    const QFileInfo info(holderPath(m_path));
    QFile file(info.filePath());
    if (!info.isFile() || info.isSymLink() || !file.open(QIODevice::ReadOnly))
        return window;
    const QStringList lines = QString::fromUtf8(file.read(1024)).split(QLatin1Char('\n'));
    // A note left by an ended command names another process: the lock's holder then said nothing.
    if (lines.size() < 2 || lines[0].toLongLong() != pid || lines[1].trimmed().isEmpty())
        return window;
    return QStringLiteral("Hemlun命令“%1”（进程号%2）").arg(lines[1].trimmed()).arg(pid);
}

SingleInstance::Outcome SingleInstance::acquire() {
    m_reason.clear();
    if (lockIsNoPlainFile(m_path)) {
        m_reason = QStringLiteral("锁文件不是普通文件");
        return Outcome::Unconfirmed;
    }
    if (m_lock.tryLock(0))
        return Outcome::Acquired;
    return classifyFailure();
}

SingleInstance::Outcome SingleInstance::takeOver() {
    m_reason.clear();
    // QLockFile opens the old lock for writing before removing it, which would wait on a pipe.
    if (lockIsNoPlainFile(m_path))
        QFile::remove(m_path);
    else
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

Status claimForCommand(SingleInstance& instance, const QString& command) {
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        instance.tellHolder(command);
        return Status::success();
    case SingleInstance::Outcome::CannotCreate:
        return Status::success();
    case SingleInstance::Outcome::RunningCopy: {
        const QString holder = instance.holder();
        if (holder == QStringLiteral("Hemlun窗口"))
            return Status::failure(QStringLiteral("数据文件夹正被Hemlun窗口使用，请先关闭窗口"));
        return Status::failure(QStringLiteral("数据文件夹正被%1使用，请等它结束后再试").arg(holder));
    }
    case SingleInstance::Outcome::Unconfirmed:
        break;
    }
    // A command cannot ask whether to take the lock over; the window's start asks.
    return Status::failure(
        QStringLiteral("数据文件夹“%1”已被锁定：%2。\n请启动Hemlun窗口，"
                       "确认没有其他程序使用这个文件夹并解除锁定后再试。")
            .arg(QDir::toNativeSeparators(QFileInfo(instance.lockPath()).path()), instance.reason()));
}
