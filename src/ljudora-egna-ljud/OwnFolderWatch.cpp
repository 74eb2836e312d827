/*
 * Keeps one directory under watch, the folder or its nearest existing parent, and chooses it anew
 * at each change before it emits changed.
 */
#include "OwnFolderWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace ljudora {

OwnFolderWatch::OwnFolderWatch(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchNearest();
        emit changed();
    });
    watchNearest();
}

void OwnFolderWatch::watchNearest()
{
    QString folder = folder_;
    // Climbs until a folder exists; the root is its own parent, which ends the loop.
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const QStringList watched = watcher_->directories();
    // A watched directory that is deleted drops out of this list, so it is added again once it is
    // back.
    if (watched == QStringList{folder})
        return;
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    watcher_->addPath(folder);
}

} // namespace ljudora
