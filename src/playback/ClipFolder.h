#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ljudora {

// Turns the player's relative, backslash-separated clip paths into open files, without ever
// leaving the folder they are resolved against.
class ClipFolder
{
public:
    // Resolve against the working directory when it holds the path's first folder, else
    // against the installed data folder next to the executable.
    ClipFolder();
    // Resolve against `base` only (the folder that holds "bokstäver").
    explicit ClipFolder(QString base);

    // The parts of a clip path, or nothing when the path cannot name a file below the base:
    // an empty, "." or ".." part, a "/" or NUL in a part, or a lone surrogate.
    static std::optional<QStringList> splitClipPath(const QString& path);

    struct Opened
    {
        UniqueFd fd;     // a regular file, open for reading, or none
        QString problem; // why there is none
        QString where;   // the file that was looked at, for messages
    };
    Opened open(const QString& clipPath) const;

    // The installed data folder: share/ljudora beside the executable's bin folder.
    static QString installedDataFolder();

private:
    QString baseFor(const QString& firstPart) const;

    std::optional<QString> fixedBase_;
};

} // namespace ljudora
