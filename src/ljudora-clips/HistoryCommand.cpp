/*
 * Carries out the history, restore, reset and forget commands on the earlier recordings. Each
 * turns the names typed into keys with keyNamed(), which does its own complaining, and leaves the
 * file work to a ClipHistory built by historyIn(). Results go to standard output and complaints to
 * standard error. Status 2 stands for a name that is no key, 1 for an operation that could not be
 * done.
 */
#include "HistoryCommand.h"

#include "ClipError.h"
#include "ClipHistory.h"
#include "ClipKey.h"
#include "ToolText.h"
#include "WholeWord.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace ljudora {

namespace {

// The folder pairs have to be the ones importRecordings() uses, or the copies it keeps would not
// be found here. Letters take the constructor's own default for the history folder's name.
clips::ClipHistory historyIn(const QString& dataFolder, Recordings kind)
{
    if (kind == Recordings::Words)
        return clips::ClipHistory(
            QFile::encodeName(dataFolder + QStringLiteral("/ord")).toStdString(), "tidigare-ord");
    return clips::ClipHistory(
        QFile::encodeName(dataFolder + QStringLiteral("/bokst\u00e4ver")).toStdString());
}

// The inverse of the encodeName() calls here: paths travel through ClipHistory in the file
// system's encoding, and become QStrings for display and for QFileInfo.
QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

void say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

void complain(const QString& line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("ljudora-clips: ") + line));
}

// "a", "mellanslag" or "ms" as the key it names; "Sol" as the word "sol".
std::optional<std::string> keyNamed(const QString& name, Recordings kind)
{
    if (kind == Recordings::Words) {
        const std::optional<QString> word = WholeWord::recordingName(name);
        if (!word) {
            complain(ToolText::tr("%1 is no word: letters only").arg(name));
            return std::nullopt;
        }
        return QFile::encodeName(*word).toStdString();
    }
    // The suffix is added so that clipKeyForFile() strips that and nothing else: "." becomes
    // "..mp3" and gives ".", while "a.b" stays three characters long and is refused.
    const std::optional<QString> key = clipKeyForFile(name + QStringLiteral(".mp3"));
    if (!key) {
        complain(
            ToolText::tr("%1 is no key: one letter, digit or sign, or \"mellanslag\"").arg(name));
        return std::nullopt;
    }
    return QFile::encodeName(*key).toStdString();
}

// Undoes keyNamed() for messages. The key "ms" is shown as "mellanslag", but a word "ms" stays as
// it is, which is why `kind` is needed.
QString keyText(const std::string& key, Recordings kind)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(key));
    return kind == Recordings::Words ? name : shownKey(name);
}

// What the teacher types to name it again: "a", or "--words sol".
QString argumentFor(const std::string& key, Recordings kind)
{
    return kind == Recordings::Words ? QStringLiteral("--words ") + keyText(key, kind)
                                     : keyText(key, kind);
}

} // namespace

int listHistory(const QStringList& names, const QString& dataFolder, Recordings kind)
{
    const clips::ClipHistory history = historyIn(dataFolder, kind);
    std::vector<std::string> keys;
    // The names are all resolved before anything is listed, so one bad name gives no partial list.
    for (const QString& name : names) {
        const auto key = keyNamed(name, kind);
        if (!key)
            return 2;
        keys.push_back(*key);
    }
    if (names.isEmpty())
        keys = history.keys();
    int shown = 0;
    for (const std::string& key : keys) {
        // Counts afresh for each key, in the order versions() returns; restoreVersion() takes
        // these same numbers.
        int number = 0;
        for (const auto& version : history.versions(key)) {
            const QString path = pathText(version);
            say(QStringLiteral("%1\t%2\t%3\t%4")
                    .arg(keyText(key, kind))
                    .arg(++number)
                    .arg(QFileInfo(path).lastModified().toString(
                             QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         path));
            ++shown;
        }
    }
    if (shown == 0)
        say(ToolText::tr("No earlier recordings are kept."));
    return 0;
}

int restoreVersion(const QStringList& arguments, const QString& dataFolder, Recordings kind)
{
    // With no arguments value(0) is an empty string, which names no key, so the command ends with
    // 2.
    const auto key = keyNamed(arguments.value(0), kind);
    if (!key)
        return 2;
    bool ok = true;
    const int number = arguments.size() > 1 ? arguments.at(1).toInt(&ok) : 1;
    const clips::ClipHistory history = historyIn(dataFolder, kind);
    const auto versions = history.versions(*key);
    // Text such as "x" clears ok. With three versions the numbers 1 to 3 pass, and 2 picks
    // versions.at(1).
    if (!ok || number < 1 || number > static_cast<int>(versions.size())) {
        complain(versions.empty()
                     ? ToolText::tr("%1 has no earlier recording").arg(keyText(*key, kind))
                     : ToolText::tr("%1 has earlier recordings 1 to %2; see ljudora-clips "
                                    "history %3")
                           .arg(keyText(*key, kind))
                           .arg(versions.size())
                           .arg(argumentFor(*key, kind)));
        return 1;
    }
    // Asked before restore(), since once a version has been brought back a clip is there either
    // way.
    const bool replaced = QFileInfo::exists(pathText(history.ownClip(*key)));
    try {
        history.restore(*key, versions.at(static_cast<std::size_t>(number - 1)));
    } catch (const clips::ClipError& e) {
        complain(ToolText::refusal(e));
        return 1;
    }
    say(replaced ? ToolText::tr("%1: earlier recording %2 is heard again; the one it replaced is "
                                "kept as earlier recording 1")
                       .arg(keyText(*key, kind))
                       .arg(number)
                 : ToolText::tr("%1: earlier recording %2 is heard again")
                       .arg(keyText(*key, kind))
                       .arg(number));
    return 0;
}

int resetKeys(const QStringList& names, const QString& dataFolder, Recordings kind)
{
    const clips::ClipHistory history = historyIn(dataFolder, kind);
    // Later names are still handled after a failure. Of several failures the last sets the status:
    // a bad name and then a failed move give 1.
    int status = 0;
    for (const QString& name : names) {
        const auto key = keyNamed(name, kind);
        if (!key) {
            status = 2;
            continue;
        }
        try {
            if (!history.moveAway(*key))
                say(ToolText::tr("%1 has no recording of your own").arg(keyText(*key, kind)));
            else if (kind == Recordings::Words)
                say(ToolText::tr("%1: your recording is put away and the speech synthesis says "
                                 "the word again; ljudora-clips restore %2 brings it back")
                        .arg(keyText(*key, kind), argumentFor(*key, kind)));
            else
                say(ToolText::tr("%1: your recording is put away and Ljudora's own sound is "
                                 "heard again; ljudora-clips restore %1 brings it back")
                        .arg(keyText(*key, kind)));
        } catch (const clips::ClipError& e) {
            complain(ToolText::refusal(e));
            status = 1;
        }
    }
    return status;
}

int forgetHistory(const QStringList& names, const QString& dataFolder, Recordings kind)
{
    const clips::ClipHistory history = historyIn(dataFolder, kind);
    try {
        // Without names the whole history of this kind goes. With names they are taken in turn:
        // for "a ab" the versions of "a" are gone before "ab" ends the run with 2.
        if (names.isEmpty())
            history.forget();
        for (const QString& name : names) {
            const auto key = keyNamed(name, kind);
            if (!key)
                return 2;
            history.forget(*key);
        }
    } catch (const clips::ClipError& e) {
        complain(ToolText::refusal(e));
        return 1;
    }
    say(ToolText::tr("The earlier recordings are deleted."));
    return 0;
}

} // namespace ljudora
