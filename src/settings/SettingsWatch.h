#pragma once

#include "SettingsStore.h"

#include <QObject>
#include <QTimer>

class QFileSystemWatcher;

namespace ljudora {

// Follows the settings files while a window is open: the teacher's file and every possible
// system-wide one, also those whose folders do not exist yet (their nearest existing folder
// is watched until they do). A change is read again within a moment and reported once.
class SettingsWatch : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWatch(SettingsStore store = {}, QObject* parent = nullptr);

    const TeacherSettings& current() const { return current_; }

signals:
    void changed(const ljudora::TeacherSettings& settings);

private:
    void somethingChanged();
    void reread();
    void watchAll();

    SettingsStore store_;
    TeacherSettings current_;
    QFileSystemWatcher* watcher_;
    // Editors and QSettings write in several steps: one reading after the last.
    QTimer settle_;
};

} // namespace ljudora
