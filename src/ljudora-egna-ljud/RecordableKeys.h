#pragma once

#include <QList>
#include <QString>

namespace ljudora {

// One key a teacher can record: the clip key the reading window asks for, and what the grid
// shows for it.
struct RecordableKey
{
    QString key;     // "a", "é", "0", "ms"
    QString caption; // "a", "é", "0", "mellanslag"
};

// Every key of the reading window that has a sound of its own, in the grid's order: a-z, å ä ö,
// é, 0-9, then the blank's pause. Capitals are not listed: the reading window plays a
// capital from its lower-case recording. The captions are in the teacher's language: the
// translation is installed before the first call.
const QList<RecordableKey>& recordableKeys();

// Index of `key` in recordableKeys(), or -1.
int indexOfKey(const QString& key);

} // namespace ljudora
