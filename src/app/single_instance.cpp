/*
 * Keeps one program running at a time with a QLockFile. The lock lives in a chosen folder, falling
 * back to the runtime location and then the temp folder. acquire creates the folder and tries the
 * lock once without waiting. heldByAnother tells, after a failure, whether another process holds
 * it. release unlocks and drops the lock.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace somnexa::app {

SingleInstance::SingleInstance(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    path_ = QDir(dir).filePath(QString::fromLatin1(kInstanceName) + QStringLiteral(".lock"));
}

bool SingleInstance::acquire() {
    // A repeat acquire while the lock is held succeeds without locking again.
    if (lock_ && lock_->isLocked()) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());  // a data folder's first start
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // a lock left by a crashed program is taken over
    return lock_->tryLock(0);
}

bool SingleInstance::heldByAnother() const { return lock_ && lock_->error() == QLockFile::LockFailedError; }

void SingleInstance::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

}  // namespace somnexa::app
