/*
 * Finds out which recording is heard for a key, and saves, puts away and brings back the teacher's
 * own. Reading goes through the lookup, which tries several folders; writing touches only folder_
 * and the history beside it. The object holds no record of the files, so each answer comes from
 * the disk and sees what other programs have done. Failures from the clip code are turned into
 * Error with a translated message.
 */
#include "OwnRecordings.h"

#include "ClipDecoder.h"
#include "ClipError.h"
#include "ClipHistory.h"
#include "Error.h"
#include "Mp3Encoder.h"
#include "ReaderText.h"
#include "TalkPass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ljudora {

namespace {

// Words and letters have separate histories, so a one-letter word does not mix with the letter of
// the same name. Names are passed on as the bytes the file system uses.
clips::ClipHistory historyOf(const QString& folder, OwnRecordings::Kind kind)
{
    return clips::ClipHistory(QFile::encodeName(folder).toStdString(),
                              kind == OwnRecordings::Kind::Words ? "tidigare-ord" : "tidigare");
}

std::string keyName(const QString& key)
{
    return QFile::encodeName(key).toStdString();
}

} // namespace

OwnRecordings::OwnRecordings(QString folder, ClipFolder lookup, Kind kind)
    : folder_(std::move(folder)), lookup_(std::move(lookup)), kind_(kind)
{
}

QString OwnRecordings::clipPath(const QString& key) const
{
    if (kind_ == Kind::Words)
        return QStringLiteral("ord\\%1.mp3").arg(key);
    return toQString(TalkPass::clipPath(toReaderText(key)));
}

QString OwnRecordings::userWordFolder()
{
    return ClipFolder::userDataFolder() + QStringLiteral("/ord");
}

QString OwnRecordings::fileFor(const QString& key) const
{
    return folder_ + QLatin1Char('/') + key + QStringLiteral(".mp3");
}

bool OwnRecordings::hasOwn(const QString& key) const
{
    const QFileInfo info(fileFor(key));
    // exists follows a link and is false when its target is gone; isSymLink still finds such an
    // entry, so that it can be put away.
    return info.exists() || info.isSymLink();
}

QString OwnRecordings::capitalOf(const QString& key)
{
    if (key.size() != 1 || !key.at(0).isLower())
        return {};
    const QString capital = key.toUpper();
    // Some letters have no capital of one character: ß becomes SS and gives an empty string, as
    // does a letter that toUpper leaves unchanged.
    return capital.size() == 1 && capital != key ? capital : QString();
}

bool OwnRecordings::hasOwnCapital(const QString& key) const
{
    const QString capital = capitalOf(key);
    return !capital.isEmpty() && hasOwn(capital);
}

OwnRecordings::HeardFrom OwnRecordings::heardFrom(const QString& key) const
{
    // Asks the same lookup as the reading window, then tells apart three ways an own recording can
    // fail: nothing opens at all, it was passed over for another folder's file, or it opens but
    // does not decode.
    const ClipFolder::Opened opened = lookup_.open(clipPath(key));
    if (!opened.fd)
        return hasOwn(key) ? HeardFrom::OwnUnplayable : HeardFrom::Nothing;
    // An own entry that cannot be opened (a link, a folder, locked) gives way to the next
    // folder's file: the teacher's recording is still not what is heard.
    if (!opened.ownPassedOver.problem.isEmpty())
        return HeardFrom::OwnUnplayable;
    switch (opened.source) {
    case ClipFolder::Source::Own:
        // Opened is not heard: the player decodes it, as here.
        try {
            // The sound itself is not used; only whether decoding throws matters. The other
            // sources are reported without being decoded.
            ClipDecoder::decode(opened.fd.get());
        } catch (const Error&) {
            return HeardFrom::OwnUnplayable;
        }
        return HeardFrom::Own;
    case ClipFolder::Source::WorkingDirectory:
        return HeardFrom::WorkingDirectory;
    case ClipFolder::Source::Shipped:
    case ClipFolder::Source::Given:
        break;
    }
    return HeardFrom::Shipped;
}

void OwnRecordings::keep(const QString& key, std::span<const unsigned char> mp3) const
{
    if (!QDir().mkpath(folder_))
        throw Error(tr("Could not make the folder %1.").arg(folder_));
    try {
        // The copy comes first: if it fails, the exception leaves the current recording as it was.
        // It is a copy and not a move, so the key keeps its file until the new one takes its
        // place.
        historyOf(folder_, kind_).keepCopy(keyName(key));
        clips::writeFileAtomically(QFile::encodeName(fileFor(key)).toStdString(), mp3);
    } catch (const clips::ClipError& e) {
        // Both values go into one arg call, so a %2 within the path is not taken for a
        // placeholder.
        throw Error(
            tr("Could not save %1: %2").arg(fileFor(key), QString::fromStdString(e.what())));
    }
}

void OwnRecordings::remove(const QString& key) const
{
    try {
        historyOf(folder_, kind_).moveAway(keyName(key));
    } catch (const clips::ClipError& e) {
        throw Error(
            tr("Could not put %1 away: %2").arg(fileFor(key), QString::fromStdString(e.what())));
    }
}

int OwnRecordings::earlierCount(const QString& key) const
{
    return static_cast<int>(historyOf(folder_, kind_).versions(keyName(key)).size());
}

void OwnRecordings::restoreEarlier(const QString& key) const
{
    const clips::ClipHistory history = historyOf(folder_, kind_);
    const auto versions = history.versions(keyName(key));
    // With nothing kept this returns without an error; front below needs at least one version, the
    // newest.
    if (versions.empty())
        return;
    try {
        history.restore(keyName(key), versions.front());
    } catch (const clips::ClipError& e) {
        throw Error(
            tr("Could not bring back %1: %2").arg(fileFor(key), QString::fromStdString(e.what())));
    }
}

} // namespace ljudora
