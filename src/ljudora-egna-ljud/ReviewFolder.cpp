#include "ReviewFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ljudora {

namespace {

const QString prefix = QStringLiteral("ljudora-egna-ljud-");
const QString lockName = QStringLiteral(".lock");
// A folder made but not yet locked is left alone this long: its recorder may be starting.
constexpr qint64 unlockedGraceSeconds = 60;

// `file`, open and locked; none when another process holds the lock (or the file cannot be
// opened, so its folder is left alone).
UniqueFd lockFile(const QString& file, bool create)
{
    UniqueFd fd(::open(QFile::encodeName(file).constData(),
                       O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0), 0600));
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        fd.reset();
    return fd;
}

// The folders of recorders that are gone go before ours is made: once a new recorder's folder
// exists, what a killed one left behind is already removed.
QString templateAfterTidyingUp()
{
    ReviewFolder::removeAbandoned();
    return QDir::tempPath() + QLatin1Char('/') + prefix + "XXXXXX";
}

} // namespace

ReviewFolder::ReviewFolder() : dir_(templateAfterTidyingUp())
{
    if (!dir_.isValid())
        return;
    // Locked under another name first: a lock file found unlocked is always an abandoned one.
    const QString lock = dir_.path() + QLatin1Char('/') + lockName;
    lock_ = lockFile(lock + QStringLiteral(".new"), true);
    if (lock_ && !QFile::rename(lock + QStringLiteral(".new"), lock))
        lock_.reset();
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
            if (entry.lastModified().secsTo(QDateTime::currentDateTime()) >= unlockedGraceSeconds)
                QDir(folder).removeRecursively();
            continue;
        }
        // The kernel lets a lock go with its process: taking it means nobody holds it.
        if (const UniqueFd lock = lockFile(folder + QLatin1Char('/') + lockName, false))
            QDir(folder).removeRecursively();
    }
}

} // namespace ljudora
