#include "CheckCommand.h"

#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipFolder.h"
#include "ClipKey.h"
#include "Error.h"
#include "MessageText.h"

#include <QDir>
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
        return QStringLiteral("working directory");
    case ClipFolder::Source::Own:
        return QStringLiteral("own");
    case ClipFolder::Source::Shipped:
        return QStringLiteral("shipped");
    case ClipFolder::Source::Given:
        break;
    }
    return QStringLiteral("given");
}

// The blank and the signs are heard as pauses: silence is what their clips should hold.
bool isPause(const QString& key)
{
    return key == QLatin1String("ms") || (key.size() == 1 && !key.at(0).isLetterOrNumber());
}

// Every key that has a file in one of the folders.
QStringList keysIn(const ClipFolder& folder)
{
    QSet<QString> keys;
    for (const ClipFolder::Base& base : folder.bases()) {
        const QDir dir(base.path + QLatin1Char('/') + clipFolderName);
        for (const QString& name : dir.entryList({QStringLiteral("*.mp3")}, QDir::Files)) {
            const QString key = name.chopped(4);
            if (!key.isEmpty())
                keys.insert(key);
        }
    }
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

int checkClipFolders(const QString& dataFolder)
{
    const ClipFolder folder({{QStringLiteral("."), ClipFolder::Source::WorkingDirectory},
                             {dataFolder, ClipFolder::Source::Own},
                             {ClipFolder::installedDataFolder(), ClipFolder::Source::Shipped}});
    int unplayable = 0;
    const QStringList keys = keysIn(folder);
    for (const QString& key : keys) {
        const ClipFolder::Opened file =
            folder.open(clipFolderName + QLatin1Char('\\') + key + QStringLiteral(".mp3"));
        QStringList problems;
        bool plays = false;
        if (!file.fd) {
            problems << QStringLiteral("not playable: ") + file.problem;
        } else {
            try {
                const auto audio = ClipDecoder::decode(file.fd.get());
                plays = true;
                const clips::ClipCheck measured =
                    clips::checkClip(clips::MonoAudio{outputRate, audio->samples});
                for (const std::string& line : measured.problems())
                    if (!(line == "silent" && isPause(key)))
                        problems << QString::fromStdString(line);
            } catch (const Error& e) {
                problems << QStringLiteral("not playable: ") + QString::fromStdString(e.message());
            }
        }
        if (!plays)
            ++unplayable;
        if (clipKeyForFile(key + QStringLiteral(".mp3")) != key)
            problems << QStringLiteral("never heard: the window asks only for one character or "
                                       "the blank's pause (ms)");
        std::printf("%s\t%s\t%s%s\n", qUtf8Printable(messageText(shownKey(key))),
                    qUtf8Printable(sourceName(file.source)), qUtf8Printable(file.where),
                    problems.isEmpty() ? ""
                                       : qUtf8Printable(QStringLiteral("\t") +
                                                        problems.join(QStringLiteral("; "))));
    }
    if (keys.isEmpty()) {
        std::fprintf(stderr, "ljudora-clips: no clips found\n");
        return 1;
    }
    std::printf("%lld keys, %d not playable\n", static_cast<long long>(keys.size()), unplayable);
    return unplayable == 0 ? 0 : 1;
}

} // namespace ljudora
