#pragma once

#include "ClipFolder.h"

#include <QCoreApplication>
#include <QString>
#include <span>

namespace ljudora {

// The teacher's own recordings: one KEY.mp3 each in the user's clip folder, the only place this
// program writes to; and, per key, which recording the reading window plays.
class OwnRecordings
{
    Q_DECLARE_TR_FUNCTIONS(ljudora::OwnRecordings)

public:
    enum class HeardFrom
    {
        Own,              // the teacher's recording
        WorkingDirectory, // a "bokstäver" folder where the reading window was started
        Shipped,          // the set installed with Ljudora
        Nothing,          // no clip, or one that cannot be played
        OwnUnplayable,    // the teacher's file is there but does not play: the next
                          // folder's file is heard instead
    };

    enum class Kind
    {
        Letters, // DATA/bokstäver/KEY.mp3, earlier ones in DATA/tidigare/
        Words,   // DATA/ord/WORD.mp3, earlier ones in DATA/tidigare-ord/
    };

    // `folder` receives the recordings; `lookup` resolves keys as the reading window does
    // (for words: a folder that holds "ord").
    OwnRecordings(QString folder, ClipFolder lookup, Kind kind = Kind::Letters);

    // The clip path the lookup resolves for a key or word.
    QString clipPath(const QString& key) const;
    Kind kind() const { return kind_; }
    // The folder word recordings are kept in, under the user's data folder.
    static QString userWordFolder();

    const QString& folder() const { return folder_; }
    QString fileFor(const QString& key) const;
    // Whether the own folder has an entry for the key, playable or not (a file, a link, a
    // folder): one that "Återställ" can put away.
    bool hasOwn(const QString& key) const;
    // The capital of a letter key ("m" -> "M"), whose own recording the reading window plays
    // for the capital instead of the letter's; empty for keys without one ("0", "ms").
    static QString capitalOf(const QString& key);
    // Whether the key's capital has an own entry of its own.
    bool hasOwnCapital(const QString& key) const;
    HeardFrom heardFrom(const QString& key) const;

    // Replaces the key's recording atomically: a reader sees the old file or the new one. The
    // one replaced is kept among the earlier recordings. Throws Error with a plain message.
    void keep(const QString& key, std::span<const unsigned char> mp3) const;
    // Puts the key's recording away among the earlier ones, so the shipped sound is heard
    // again. Throws Error.
    void remove(const QString& key) const;
    // How many earlier recordings of the key are kept (see ClipHistory.h).
    int earlierCount(const QString& key) const;
    // The newest earlier recording becomes the key's own again; the one it replaces is kept.
    // Throws Error.
    void restoreEarlier(const QString& key) const;

private:
    QString folder_;
    ClipFolder lookup_;
    Kind kind_;
};

} // namespace ljudora
