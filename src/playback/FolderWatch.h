#pragma once

#include "UniqueFd.h"

#include <QStringList>

namespace ljudora {

// Tells whether anything changed in a few folders since the last look, so that a clip path
// resolved before can be used again without opening its file each time. Watches each folder
// that exists and, for one that does not yet, the nearest folder above it that does (a first
// own recording creates the folders). Without inotify every look reports a change.
class FolderWatch
{
public:
    explicit FolderWatch(QStringList folders);

    // True when something in the folders may have changed since the last call (or since the
    // watch was made); the watch is then made again, before the caller looks at the files.
    bool changed();

private:
    void watch();

    QStringList folders_;
    UniqueFd inotify_;
};

} // namespace ljudora
