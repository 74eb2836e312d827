#include "ReviewFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace ljudora {

namespace {

const QString prefix = QStringLiteral("ljudora-egna-ljud-");
const QString lockName = QStringLiteral(".lock");
// A folder made but not yet locked is left alone this long: its recorder may be starting.
constexpr qint64 unlockedGraceSeconds = 60;

std::unique_ptr<QLockFile> lockIn(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + lockName);
    // Held as long as its process lives, however long that is.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

ReviewFolder::ReviewFolder() : dir_(QDir::tempPath() + QLatin1Char('/') + prefix + "XXXXXX")
{
    if (dir_.isValid()) {
        lock_ = lockIn(dir_.path());
        lock_->tryLock(0);
    }
}

ReviewFolder::~ReviewFolder()
{
    lock_.reset(); // unlocked before the folder goes
}

void ReviewFolder::removeAbandoned()
{
    const QDir temp(QDir::tempPath());
    for (const QFileInfo& entry :
         temp.entryInfoList({prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Only our own, real folders: not another user's, not a link planted in a shared /tmp.
        if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != ::getuid())
            continue;
        const QString folder = entry.absoluteFilePath();
        if (!QFileInfo::exists(folder + QLatin1Char('/') + lockName)) {
            if (entry.lastModified().secsTo(QDateTime::currentDateTime()) < unlockedGraceSeconds)
                continue;
            QDir(folder).removeRecursively();
            continue;
        }
        // The lock of a process that is gone is stale: taking it means nobody holds it.
        auto lock = lockIn(folder);
        if (!lock->tryLock(0))
            continue;
        lock->unlock();
        QDir(folder).removeRecursively();
    }
}

} // namespace ljudora
