#pragma once

#include <QString>
#include <QStringList>

namespace ljudora {

// The earlier own recordings (see ClipHistory.h), from the command line. Each returns the exit
// status. `dataFolder` holds bokstäver/ and tidigare/, and the whole words' ord/ and
// tidigare-ord/; with --words the names are words, not keys.
enum class Recordings
{
    Letters,
    Words
};

// `ljudora-clips history [KEY...]`: the versions kept, numbered from 1, the newest.
int listHistory(const QStringList& keys, const QString& dataFolder, Recordings kind);
// `ljudora-clips restore KEY [N]`: version N (1 unless given) is heard again.
int restoreVersion(const QStringList& arguments, const QString& dataFolder, Recordings kind);
// `ljudora-clips reset KEY...`: the own recordings move into the history.
int resetKeys(const QStringList& keys, const QString& dataFolder, Recordings kind);
// `ljudora-clips forget [KEY...]`: empties the history of those keys, or all of it.
int forgetHistory(const QStringList& keys, const QString& dataFolder, Recordings kind);

} // namespace ljudora
