#pragma once

#include <QString>
#include <QStringList>

namespace ljudora {

// `ljudora-clips import`: makes each recording a clip of the user's folder, with the one clip
// pipeline. Refusals are one line each on stderr; the other files still go in.
// Returns the exit status: 0 when every file went in, 1 when any was refused.
int importRecordings(const QStringList& files, const QString& dataFolder);

} // namespace ljudora
