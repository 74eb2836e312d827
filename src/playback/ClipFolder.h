#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QStringList>
#include <memory>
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

    // Why an own recording that is there is not the one heard.
    struct OwnProblem
    {
        QString problem;               // empty: none
        QString where;                 // the own file, or the own folder when that is unreadable
        bool folderUnreadable = false; // the own folder cannot be read: every key is affected
        bool operator==(const OwnProblem&) const = default;
    };
    struct Opened
    {
        UniqueFd fd;                   // a regular file, open for reading, or none
        QString problem;               // why there is none
        QString where;                 // the file that was looked at, for messages
        Source source = Source::Given; // the folder the file is in (when it is there at all)
        bool folderUnreadable = false; // the folder, or one on the way to the file, is locked
        // The own recording that was passed over for this file.
        OwnProblem ownPassedOver;
        // For an own recording: the file the next folder has for the key, to be heard if the
        // own one does not decode.
        std::shared_ptr<Opened> fallback;
    };
    // Only a file that is not there moves the lookup on; one that is there but cannot be
    // used is that clip, and its problem is reported rather than hidden behind another voice.
    // The teacher's own folder is the exception: an own recording that cannot be opened, or an
    // own folder that cannot be read, gives way to the next folder's file, so a broken or
    // locked recording never silences a letter that ships with the program.
    Opened open(const QString& clipPath) const;

    // The installed data folder: share/ljudora beside the executable's bin folder.
    static QString installedDataFolder();
    // The user's own data folder: $XDG_DATA_HOME/ljudora, by default ~/.local/share/ljudora.
    static QString userDataFolder();
    // Where the user's own recordings go: userDataFolder() + "/bokstäver".
    static QString userClipFolder();

private:
    static Opened openIn(const Base& base, const QStringList& parts, bool* absent);
    // The first folder from `first` on that has the file: its result, `absent` when none has.
    Opened openFrom(size_t first, const QStringList& parts,
                    const std::optional<QStringList>& lowerParts, size_t* found) const;

    std::vector<Base> bases_;
};

} // namespace ljudora
