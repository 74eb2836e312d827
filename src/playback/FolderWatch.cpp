/*
 * Keeps one inotify instance over the folders and boils its events down to a yes or no, building
 * the instance anew after each change.
 */
#include "FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace ljudora {

namespace {

// Opening and reading are not in the mask, so playing a clip does not count as a change.
constexpr uint32_t everyChange = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                 IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

bool isFolder(const QByteArray& path)
{
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

FolderWatch::FolderWatch(QStringList folders) : folders_(std::move(folders))
{
    watch();
}

void FolderWatch::watch()
{
    inotify_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_)
        return;
    for (const QString& folder : folders_) {
        // Cleaned, so each path() below goes up exactly one level: with only /a there, /a/b/c
        // becomes /a/b, then /a.
        QString at = QDir::cleanPath(QDir(folder).absolutePath());
        // The nearest folder that is there: its change is what makes the next one appear.
        while (!isFolder(QFile::encodeName(at)) && at != QLatin1String("/"))
            at = QFileInfo(at).path();
        if (::inotify_add_watch(inotify_.get(), QFile::encodeName(at).constData(), everyChange) <
            0) {
            inotify_.reset(); // out of watches: look at the files every time instead
            return;
        }
    }
}

bool FolderWatch::changed()
{
    if (!inotify_) {
        watch();
        return true;
    }
    alignas(inotify_event) char events[4096];
    bool any = false;
    // Empties the queue; the descriptor is non-blocking, so read() fails once nothing is left.
    while (::read(inotify_.get(), events, sizeof events) > 0)
        any = true;
    if (any)
        watch();
    return any;
}

} // namespace ljudora
