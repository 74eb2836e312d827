/*
 * Turns bursts of file system events into at most one changed() signal per real change of the
 * settings. Each event restarts a single-shot timer; when it runs out, reread() renews the watch
 * list, loads both files and compares the result with current_.
 */
#include "SettingsWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace ljudora {

namespace {

// Counted from the latest event, since each one restarts the timer.
constexpr int settleMs = 50;

// The folder to watch for `file` to appear or change: its own, or the nearest one above it
// that exists.
QString nearestFolder(const QString& file)
{
    QString folder = QFileInfo(file).absolutePath();
    // With no /home/a/.config, the folder of /home/a/.config/ljudora/ljudora.conf resolves to
    // /home/a. At the root, the parent equals the folder itself, which ends the loop.
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    return folder;
}

} // namespace

// current_ is loaded from store_, so store_ must stay declared before it.
SettingsWatch::SettingsWatch(SettingsStore store, QObject* parent)
    : QObject(parent), store_(std::move(store)), current_(store_.load()),
      watcher_(new QFileSystemWatcher(this))
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &SettingsWatch::reread);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &SettingsWatch::somethingChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            &SettingsWatch::somethingChanged);
    watchAll();
}

void SettingsWatch::watchAll()
{
    QStringList files = store_.systemFiles();
    files << store_.userFile();
    QStringList wanted;
    for (const QString& file : files) {
        wanted << nearestFolder(file);
        // The folder is watched as well, because the watcher drops a file that is deleted or
        // replaced by renaming; the folder's event then leads back here to add it again.
        if (QFileInfo(file).isFile())
            wanted << file;
    }
    wanted.removeDuplicates();
    QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone << path;
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added << path;
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

void SettingsWatch::somethingChanged()
{
    settle_.start();
}

void SettingsWatch::reread()
{
    // A folder made or a file replaced moves what has to be watched.
    watchAll();
    const TeacherSettings now = store_.load();
    // Events also come from unrelated files in a watched folder, or from a school value the
    // teacher's own one hides.
    if (now == current_)
        return;
    // Stored before the signal, so a slot that calls current() sees the new values.
    current_ = now;
    emit changed(current_);
}

} // namespace ljudora
