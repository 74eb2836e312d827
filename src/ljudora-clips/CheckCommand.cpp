/*
 * Surveys the clip folders and prints one tab-separated line a sound. keysIn() gathers the keys,
 * then each is opened through the ClipFolder, decoded and measured into a Heard entry. Only when
 * the entries are filled can capitals be compared with their letters, and merged ones dropped,
 * before the lines are sorted and printed. Findings are shown but do not count against the exit
 * status; a clip that is not playable does.
 */
#include "CheckCommand.h"

#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipFolder.h"
#include "ClipKey.h"
#include "Error.h"
#include "MessageText.h"
#include "ToolText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>

namespace ljudora {

namespace {

const QString clipFolderName = QStringLiteral("bokst\u00e4ver");

QString sourceName(ClipFolder::Source source)
{
    switch (source) {
    case ClipFolder::Source::WorkingDirectory:
        return ToolText::tr("working directory");
    case ClipFolder::Source::Own:
        return ToolText::tr("own");
    case ClipFolder::Source::Shipped:
        return ToolText::tr("shipped");
    case ClipFolder::Source::Given:
        break;
    }
    return ToolText::tr("given");
}

// Every key that has a file in one of the folders.
QStringList keysIn(const ClipFolder& folder)
{
    // A set, since the same key may lie in several folders: "a" in two of them is one entry.
    QSet<QString> keys;
    for (const ClipFolder::Base& base : folder.bases()) {
        const QDir dir(base.path + QLatin1Char('/') + clipFolderName);
        // "..mp3" is the clip of the key ".": hidden, but heard.
        for (const QString& name :
             dir.entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden)) {
            // Takes off ".mp3"; a file named just that leaves no key.
            const QString key = name.chopped(4);
            if (!key.isEmpty())
                keys.insert(key);
        }
    }
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString notPlayable(const QString& why)
{
    return ToolText::tr("not playable (%1): record it again, or import another file").arg(why);
}

} // namespace

// A key as a column can hold it: one that is no printable character by its code point.
QString columnKey(const QString& key)
{
    // A tab, which would split the column, becomes "U+0009"; a soft hyphen becomes "U+00AD", its
    // hex digits raised by toUpper().
    QString shown;
    for (const QChar c : key)
        shown += c.isPrint()
                     ? QString(c)
                     : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return shown;
}

int checkClipFolders(const QString& dataFolder, bool folderGiven)
{
    if (folderGiven && !QFileInfo(dataFolder).isDir()) {
        std::fprintf(
            stderr, "%s\n",
            qUtf8Printable(ToolText::tr("ljudora-clips: %1 is no folder").arg(dataFolder)));
        return 1;
    }
    const ClipFolder folder({{QStringLiteral("."), ClipFolder::Source::WorkingDirectory},
                             {dataFolder, ClipFolder::Source::Own},
                             {ClipFolder::installedDataFolder(), ClipFolder::Source::Shipped}});
    int unplayable = 0;
    const QStringList keys = keysIn(folder);
    struct Heard
    {
        ClipFolder::Source source = ClipFolder::Source::Given;
        QString where;
        QByteArray bytes;
        QStringList problems;
    };
    QHash<QString, Heard> heard;
    for (const QString& key : keys) {
        const ClipFolder::Opened file =
            folder.open(clipFolderName + QLatin1Char('\\') + key + QStringLiteral(".mp3"));
        // Made even for a clip that does not open, so that each key in `keys` has an entry for the
        // later lookups.
        Heard& h = heard[key];
        h.source = file.source;
        h.where = file.where;
        // Set as soon as decoding succeeds, so a clip with findings still counts as playing, while
        // one that fails to open or decode is counted once below.
        bool plays = false;
        if (!file.fd) {
            h.problems << notPlayable(file.problem);
        } else {
            try {
                const auto audio = ClipDecoder::decode(file.fd.get());
                plays = true;
                const clips::ClipCheck measured =
                    clips::checkClip(clips::MonoAudio{outputRate, audio->samples});
                // Silence is a finding for a letter but is what a pause key's clip may consist of;
                // its other findings are kept.
                for (const clips::ClipFinding& f : measured.findings())
                    if (!(f.kind == clips::ClipFinding::Kind::Silent && isPauseKey(key)))
                        h.problems << ToolText::finding(f);
            } catch (const Error&) {
                // The decoder's own words are for developers.
                h.problems << notPlayable(ToolText::tr("the file does not decode as MP3"));
            }
            // The bytes serve sameSound() only. If they cannot be read they stay empty, and empty
            // bytes are not taken as a match.
            QFile bytes(file.where);
            if (bytes.open(QIODevice::ReadOnly))
                h.bytes = bytes.readAll();
        }
        if (!plays)
            ++unplayable;
        // "ab.mp3" gives no key, and "mellanslag.mp3" gives "ms", not its own stem, so both are
        // reported.
        if (clipKeyForFile(key + QStringLiteral(".mp3")) != key)
            h.problems << ToolText::tr("never heard (the window asks only for one character or "
                                       "the blank's pause, ms): rename the file");
    }
    // One line a sound: a capital heard as its letter is (the same file, or the same sound
    // from the same folder, as the shipped capitals are) shares the letter's line, "b B".
    QSet<QString> merged;
    auto sameSound = [&](const QString& letter, const QString& capital) {
        const Heard& a = heard[letter];
        const Heard& b = heard[capital];
        return a.source == b.source && a.problems == b.problems &&
               (a.where == b.where || (!a.bytes.isEmpty() && a.bytes == b.bytes));
    };
    for (const QString& key : keys) {
        const QString capital = key.toUpper();
        // contains() comes before sameSound(), whose heard[] would otherwise insert an entry and
        // could move the one already referred to. A digit is its own capital and is passed over.
        if (capital != key && heard.contains(capital) && sameSound(key, capital))
            merged.insert(capital);
    }
    // The teacher's own sounds first, then the rest, each in key order: a letter, then its
    // capital when that has a line of its own.
    QStringList ordered = keys;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Without regard to case "e" and "E" tie, and the greater code unit goes first: U+0065
        // before U+0045.
        return c != 0 ? c < 0 : a > b; // "e" before "E"
    });
    QStringList ownLines, otherLines;
    for (const QString& key : ordered) {
        if (merged.contains(key))
            continue;
        QString shown = columnKey(messageText(shownKey(key)));
        if (merged.contains(key.toUpper()) && key.toUpper() != key)
            shown += QLatin1Char(' ') + columnKey(key.toUpper());
        const Heard& h = heard[key];
        // One arg() call fills all three places, so a "%1" inside a path is not taken for a place
        // to fill.
        const QString line =
            QStringLiteral("%1\t%2\t%3").arg(shown, sourceName(h.source), h.where) +
            (h.problems.isEmpty() ? QString()
                                  : QStringLiteral("\t") + h.problems.join(QStringLiteral("; ")));
        (h.source == ClipFolder::Source::Own ? ownLines : otherLines) << line;
    }
    for (const QString& line : ownLines + otherLines)
        std::printf("%s\n", qUtf8Printable(line));
    if (keys.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(ToolText::tr("ljudora-clips: no clips found")));
        return 1;
    }
    std::printf(
        "%s\n",
        qUtf8Printable(ToolText::tr("%1 keys, %2 not playable").arg(keys.size()).arg(unplayable)));
    return unplayable == 0 ? 0 : 1;
}

} // namespace ljudora
