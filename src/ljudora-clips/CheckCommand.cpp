/*
 * Collects the keys of all clip folders, then opens, decodes and measures the clip that ClipFolder
 * picks for each key. Each key gives one line of tab-separated columns, held back until all are
 * done so that the user's own sounds can come first. Only clips that cannot be opened or decoded,
 * or a lack of clips, make the status 1 once the folders are read; other findings are just
 * printed.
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
#include <QFileInfo>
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
    // Given is handled here, after the switch, so that every path returns a text.
    return ToolText::tr("given");
}

// Every key that has a file in one of the folders.
QStringList keysIn(const ClipFolder& folder)
{
    // A set, because the same key may have a file in several folders and should be checked once.
    QSet<QString> keys;
    for (const ClipFolder::Base& base : folder.bases()) {
        const QDir dir(base.path + QLatin1Char('/') + clipFolderName);
        // "..mp3" is the clip of the key ".": hidden, but heard.
        for (const QString& name :
             dir.entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden)) {
            // Drops ".mp3"; a file named only ".mp3" leaves nothing and is passed over.
            const QString key = name.chopped(4);
            if (!key.isEmpty())
                keys.insert(key);
        }
    }
    // A QSet has no dependable order, so the keys are sorted to make the listing repeatable.
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// A key as a column can hold it: one that is no printable character by its code point.
QString columnKey(const QString& key)
{
    // A tab or line break in a key would break the columns: a tab is shown as U+0009, while "a"
    // stays as it is.
    QString shown;
    for (const QChar c : key)
        shown += c.isPrint()
                     ? QString(c)
                     : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return shown;
}

int checkClipFolders(const QString& dataFolder, bool folderGiven)
{
    // Only a folder that the user named must exist; without one, the other folders can still
    // supply clips.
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
    // The teacher's own sounds first, then the rest, each in key order.
    QStringList ownLines, otherLines;
    for (const QString& key : keys) {
        // The clip path has a backslash between folder and file, unlike the slash with which
        // keysIn() reads the disk.
        const ClipFolder::Opened file =
            folder.open(clipFolderName + QLatin1Char('\\') + key + QStringLiteral(".mp3"));
        QStringList problems;
        bool plays = false;
        if (!file.fd) {
            problems << ToolText::tr("not playable: %1").arg(file.problem);
        } else {
            try {
                const auto audio = ClipDecoder::decode(file.fd.get());
                // Set once decoding has succeeded, so that what the measurements find does not
                // count as unplayable.
                plays = true;
                const clips::ClipCheck measured =
                    clips::checkClip(clips::MonoAudio{outputRate, audio->samples});
                // Silence is right for a pause, so "ms" or "." may be silent where "a" may not.
                // Other findings are kept for pauses too.
                for (const clips::ClipFinding& f : measured.findings())
                    if (!(f.kind == clips::ClipFinding::Kind::Silent && isPauseKey(key)))
                        problems << ToolText::finding(f);
            } catch (const Error& e) {
                problems
                    << ToolText::tr("not playable: %1").arg(QString::fromStdString(e.message()));
            }
        }
        if (!plays)
            ++unplayable;
        // The key must survive the way back from its file name. "ab" gives no key and "mellanslag"
        // gives "ms", so both are reported, though neither changes the status.
        if (clipKeyForFile(key + QStringLiteral(".mp3")) != key)
            problems << ToolText::tr("never heard: the window asks only for one character or "
                                     "the blank's pause (ms); rename the file");
        const QString line =
            QStringLiteral("%1\t%2\t%3")
                .arg(columnKey(messageText(shownKey(key))), sourceName(file.source), file.where) +
            (problems.isEmpty() ? QString()
                                : QStringLiteral("\t") + problems.join(QStringLiteral("; ")));
        (file.source == ClipFolder::Source::Own ? ownLines : otherLines) << line;
    }
    for (const QString& line : ownLines + otherLines)
        std::printf("%s\n", qUtf8Printable(line));
    // With no keys nothing is unplayable either, so this case needs its own failure status.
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
