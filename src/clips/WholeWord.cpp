/*
 * Finds or makes the audio of a whole word. maker() returns a job that first tries the teacher's
 * recording and, when that gives nothing, has the text spoken. clipPath() and recordingName()
 * build the name with the same trimming and lower case, so they must change together.
 */
#include "WholeWord.h"

#include "ClipDecoder.h"
#include "Error.h"
#include "MessageText.h"
#include "ProblemText.h"
#include "SpokenWord.h"

#include <cstdio>

namespace ljudora::WholeWord {

QString ownFolderOf(const ClipFolder& clips)
{
    for (const ClipFolder::Base& base : clips.bases()) {
        if (base.source == ClipFolder::Source::Own || base.source == ClipFolder::Source::Given)
            return base.path;
    }
    return {};
}

QString clipPath(const QString& text)
{
    return QStringLiteral("ord\\") + text.trimmed().toLower() + QStringLiteral(".mp3");
}

std::optional<QString> recordingName(const QString& text)
{
    // Counted in UTF-16 code units: 64 pass, 65 do not.
    constexpr qsizetype longestWord = 64;
    const QString word = text.trimmed();
    if (word.isEmpty() || word.size() > longestWord)
        return std::nullopt;
    // Marks pass beside letters, so an "å" typed as "a" and a combining ring is still part of a
    // word; "sol 2" fails at the blank.
    for (const QChar c : word)
        if (!c.isLetter() && !c.isMark())
            return std::nullopt;
    return word.toLower();
}

namespace {
std::shared_ptr<const ClipAudio> ownRecording(const QString& text, const QString& ownFolder)
{
    // Only a word can have been recorded: a sentence is not looked for at all.
    if (ownFolder.isEmpty() || !recordingName(text))
        return nullptr;
    // The letters' rules for an own folder: a link, a locked or broken file gives way.
    const ClipFolder folder({{ownFolder, ClipFolder::Source::Own}});
    ClipFolder::Opened file = folder.open(clipPath(text));
    QString problem = file.ownPassedOver.problem;
    QString where = file.ownPassedOver.where;
    if (file.fd) {
        try {
            return ClipDecoder::decode(file.fd.get());
        } catch (const Error& e) {
            problem = QString::fromStdString(e.message());
            where = file.where;
        }
    }
    // A word that was not recorded is a normal case and stays quiet; a file that is there but
    // cannot be heard is reported before speech takes over.
    if (!problem.isEmpty() && problem != QLatin1String("not found"))
        std::fprintf(stderr,
                     "ljudora: egen inspelning av ordet %s g\u00e5r inte att spela (%s: %s), "
                     "talsyntesen l\u00e4ser det\n",
                     qUtf8Printable(messageText(text)), qUtf8Printable(messageText(where)),
                     qUtf8Printable(problemInSwedish(problem)));
    return nullptr;
}
} // namespace

DecodeWorker::Maker maker(const QString& text, const QString& ownFolder)
{
    // Both strings are captured by value, because the job runs later, on another thread, when the
    // caller's strings may be gone.
    return [text, ownFolder]() -> std::pair<std::shared_ptr<const ClipAudio>, QString> {
        if (auto own = ownRecording(text, ownFolder))
            return {own, {}};
        try {
            const auto spoken = clips::spokenWord(text.trimmed().toStdString());
            return {std::make_shared<const ClipAudio>(ClipAudio{spoken->samples}), {}};
        } catch (const std::exception& e) { // no voice, or speech too long for a clip
            return {nullptr, QString::fromUtf8(e.what())};
        }
    };
}

} // namespace ljudora::WholeWord
