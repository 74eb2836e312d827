#pragma once

#include <QString>

namespace ljudora {

// `ljudora-clips check`: for every key the folders hold, which folder is heard and how the
// clip measures against the shipped set, own sounds first. Returns the exit status: 0 only when
// every key plays; 1 also when a folder given (folderGiven) is not there.
int checkClipFolders(const QString& dataFolder, bool folderGiven);

} // namespace ljudora
