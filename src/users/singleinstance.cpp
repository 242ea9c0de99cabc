#include "users/singleinstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_lock(QDir(dataFolder).filePath(QStringLiteral("hemlun.lock"))) {
    // Never treat a live holder's lock as stale, however long it has been held.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire() {
    return m_lock.tryLock(0);
}
