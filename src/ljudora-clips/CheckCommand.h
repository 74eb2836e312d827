#pragma once

#include <QString>

namespace ljudora {

// `ljudora-clips check`: for every key the folders hold, which folder is heard and how the
// clip measures against the shipped set. Returns the exit status: 0 only when every key plays.
int checkClipFolders(const QString& dataFolder);

} // namespace ljudora
