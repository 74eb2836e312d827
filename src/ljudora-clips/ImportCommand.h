#pragma once

#include <QString>
#include <QStringList>

namespace ljudora {

struct ImportOptions
{
    QString dataFolder;         // the folder that holds bokstäver/
    QString key;                // the key for the one file given, instead of its name's
    bool acceptDamaged = false; // take a file that ends early as far as it goes
    QString word;               // the one file given is this whole word's recording instead
};

// `ljudora-clips import`: makes each recording a clip of the user's folder, with the one clip
// pipeline, and writes only a clip that `check` passes. Refusals are one line each on stderr;
// the other files still go in. Returns the exit status: 0 when every file went in, 1 when any
// was refused.
int importRecordings(const QStringList& files, const ImportOptions& options);

} // namespace ljudora
