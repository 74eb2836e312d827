#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace ljudora {

// Tells when the own recordings' folder changes behind the page's back (an import, another
// recorder). A folder not made yet is watched through the nearest folder above it that exists,
// so its first recording is seen too.
class OwnFolderWatch : public QObject
{
    Q_OBJECT

public:
    OwnFolderWatch(QString folder, QObject* parent);

signals:
    void changed();

private:
    void watchNearest();

    QString folder_;
    QFileSystemWatcher* watcher_;
};

} // namespace ljudora
