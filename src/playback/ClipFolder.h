#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ljudora {

// Turns the player's relative, backslash-separated clip paths into open files, without ever
// leaving the folders they are resolved against. A teacher may record only some letters, so
// the folders are tried file by file: the first folder that has the file (or, for a capital,
// its lower-case file) is heard.
class ClipFolder
{
public:
    // Where a clip was found.
    enum class Source
    {
        WorkingDirectory, // "bokstäver" in the working directory
        Own,              // the user's own folder, userDataFolder()
        Shipped,          // the set installed with the program
        Given,            // the one folder a ClipFolder(base) was made with
    };
    struct Base
    {
        QString path; // the folder that holds "bokstäver"
        Source source;
    };

    // The working directory, then the user's own folder, then the installed set.
    ClipFolder();
    // Resolve against `base` only (the folder that holds "bokstäver").
    explicit ClipFolder(QString base);
    explicit ClipFolder(std::vector<Base> bases);

    const std::vector<Base>& bases() const { return bases_; }
    // The folder name every clip path starts with.
    static QString folderName() { return QStringLiteral("bokst\u00e4ver"); }

    // The parts of a clip path, or nothing when the path cannot name a file below the base:
    // an empty, "." or ".." part, a "/" or NUL in a part, or a lone surrogate.
    static std::optional<QStringList> splitClipPath(const QString& path);

    struct Opened
    {
        UniqueFd fd;                   // a regular file, open for reading, or none
        QString problem;               // why there is none
        QString where;                 // the file that was looked at, for messages
        Source source = Source::Given; // the folder the file is in (when it is there at all)
    };
    // Only a file that is not there moves the lookup on; one that is there but cannot be
    // used is that clip, and its problem is reported rather than hidden behind another voice.
    Opened open(const QString& clipPath) const;

    // The installed data folder: share/ljudora beside the executable's bin folder.
    static QString installedDataFolder();
    // The user's own data folder: $XDG_DATA_HOME/ljudora, by default ~/.local/share/ljudora.
    static QString userDataFolder();
    // Where the user's own recordings go: userDataFolder() + "/bokstäver".
    static QString userClipFolder();

private:
    static Opened openIn(const Base& base, const QStringList& parts, bool* absent);

    std::vector<Base> bases_;
};

} // namespace ljudora
