/*
 * Turns recordings into clips and puts them in the teacher's folder. For each file
 * importRecordings() settles the key, makeClip() processes, encodes and then checks the encoded
 * result, and only then is the old clip copied into the history and the new one written. Refusal
 * and ClipError are caught file by file, so a file that fails is reported and counted and the next
 * one is tried. Written clips are listed on standard output; refusals and notes go to standard
 * error.
 */
#include "ImportCommand.h"

#include "AudioFile.h"
#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipError.h"
#include "ClipFolder.h"
#include "ClipHistory.h"
#include "ClipKey.h"
#include "ClipPipeline.h"
#include "Error.h"
#include "FileDamage.h"
#include "Mp3Encoder.h"
#include "ToolText.h"
#include "UniqueFd.h"
#include "WholeWord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace ljudora {

namespace {

// Carries a reason already worded for the teacher out of makeClip(), whereas a ClipError still has
// to go through ToolText::refusal().
class Refusal
{
public:
    explicit Refusal(QString why) : why_(std::move(why)) {}
    const QString& why() const { return why_; }

private:
    QString why_;
};

void refuse(const QString& file, const QString& why)
{
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(ToolText::tr("ljudora-clips: %1: refused: %2").arg(file, why)));
}

void note(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("ljudora-clips: ") + text));
}

// The clip as the player will hear it: the encoded bytes, decoded by the player's decoder.
clips::MonoAudio asHeard(const std::vector<unsigned char>& mp3)
{
    // The decoder is handed a descriptor, so the bytes are put in an in-memory file. A short write
    // counts as failure, and the rewind is needed because writing leaves the offset at the end.
    UniqueFd fd(::memfd_create("ljudora-clip", MFD_CLOEXEC));
    if (!fd || ::write(fd.get(), mp3.data(), mp3.size()) != static_cast<ssize_t>(mp3.size()) ||
        ::lseek(fd.get(), 0, SEEK_SET) != 0)
        throw clips::ClipError(clips::ClipError::Kind::EncodeFailed, "cannot hold the clip");
    try {
        return {outputRate, ClipDecoder::decode(fd.get())->samples};
    } catch (const Error&) {
        // Recast, so that importRecordings() gets a type it catches and refuses just this file.
        throw clips::ClipError(clips::ClipError::Kind::EncodeFailed, "the clip does not decode");
    }
}

// The finished clip, or a Refusal saying why there is none.
std::vector<unsigned char> makeClip(const QString& file, const QString& key,
                                    const ImportOptions& options, QStringList& notes)
{
    const QFileInfo info(file);
    // A folder exists but is no file, so asking in this order gives each case its own reason.
    if (!info.exists())
        throw Refusal(ToolText::tr("no such file"));
    if (!info.isFile())
        throw Refusal(ToolText::tr("not a file"));
    const std::string path = QFile::encodeName(file).toStdString();
    // Asked before decoding: a file that ends early is refused unless acceptDamaged is set, and is
    // then noted, so the teacher learns that the end is lacking.
    if (clips::isTruncated(path)) {
        if (!options.acceptDamaged)
            throw clips::ClipError(clips::ClipError::Kind::Truncated, "ends early");
        notes << ToolText::tr("%1 is damaged (it ends early) and was taken as far as it goes")
                     .arg(file);
    }
    clips::ClipSettings settings;
    // A word comes with an empty key, which is no pause key, so silence in it is still a finding.
    settings.pause = isPauseKey(key);
    clips::ClipNotes done;
    const clips::MonoAudio clip =
        clips::processClip(clips::readAudioFile(path, clips::maxInputSeconds), settings, &done);
    // A cut of a few tenths of a dB is the ordinary ceiling; more is a pop or knock tamed.
    if (done.peaksLimitedDb >= 3.0)
        notes << ToolText::tr("%1: a sudden peak (a pop or knock) was lowered by %2 dB")
                     .arg(file, ToolText::number(done.peaksLimitedDb, 0));
    std::vector<unsigned char> mp3 = clips::encodeMp3(clip);
    QStringList problems;
    // Measured after a round through encoder and decoder, since MP3 is lossy and the samples in
    // `clip` are not quite what is heard.
    for (const clips::ClipFinding& f : clips::checkClip(asHeard(mp3)).findings())
        if (!(f.kind == clips::ClipFinding::Kind::Silent && settings.pause))
            problems << ToolText::finding(f);
    if (!problems.isEmpty())
        throw Refusal(ToolText::tr("it would not sound like the other clips: %1")
                          .arg(problems.join(QStringLiteral("; "))));
    return mp3;
}

} // namespace

int importRecordings(const QStringList& files, const ImportOptions& options)
{
    // Whole words live apart from the letters (ord/, tidigare-ord/): "i" is a key and a word.
    const bool words = !options.word.isEmpty();
    const QString folder =
        options.dataFolder + (words ? QStringLiteral("/ord") : QStringLiteral("/bokst\u00e4ver"));
    // What an interrupted import or recorder left half-written goes first.
    clips::removeStrayTemporaries(QFile::encodeName(folder).toStdString());
    QHash<QString, QString> taken; // key -> the file that gave it, in this run
    int refused = 0;
    for (const QString& file : files) {
        // options.word and options.key give the same key for each file of the run, so once one
        // file is written the next is refused as taken. Otherwise the file's own name decides. The
        // ".wav" is added only for clipKeyForFile() to strip.
        std::optional<QString> key = words ? WholeWord::recordingName(options.word)
                                     : options.key.isEmpty() ? clipKeyForFile(file)
                                                             : clipKeyForFile(options.key + ".wav");
        if (words && !key) {
            refuse(file, ToolText::tr("%1 is no word: letters only").arg(options.word));
            ++refused;
            continue;
        }
        // A capital's file name (M.wav) is the letter's own sound, which the window plays for
        // the capital too: only --key M makes a capital's own.
        if (key && options.key.isEmpty() && !words)
            key = key->toLower();
        if (!key) {
            refuse(file, options.key.isEmpty()
                             ? ToolText::tr("its name is no key: name it after one letter, digit "
                                            "or sign, or \"mellanslag\" (for example a.wav), or "
                                            "give the key with --key")
                             : ToolText::tr("%1 is no key: one letter, digit or sign, or "
                                            "\"mellanslag\"")
                                   .arg(options.key));
            ++refused;
            continue;
        }
        // M.wav and m.wav both arrive here as "m", so in one run the second is refused instead of
        // replacing the first.
        if (taken.contains(*key)) {
            refuse(
                file,
                ToolText::tr("%1 already gives the key %2").arg(taken.value(*key), shownKey(*key)));
            ++refused;
            continue;
        }
        try {
            // Held back until the clip is written, so a refused file leaves only its refusal.
            QStringList notes;
            const std::vector<unsigned char> mp3 =
                makeClip(file, words ? QString() : *key, options, notes);
            // Made after makeClip(), so a recording refused there creates no folder.
            if (!QDir().mkpath(folder))
                throw clips::ClipError(clips::ClipError::Kind::WriteFailed,
                                       "cannot make the folder " + folder.toStdString());
            const QString target = folder + QLatin1Char('/') + *key + QStringLiteral(".mp3");
            // The own clip it replaces is kept, to be brought back.
            const clips::ClipHistory history(QFile::encodeName(folder).toStdString(),
                                             words ? "tidigare-ord" : "tidigare");
            // The copy has to come before the write, which replaces the target; if keeping it
            // throws, the write is not reached and the old clip stays in place.
            if (const auto kept = history.keepCopy(QFile::encodeName(*key).toStdString())) {
                if (words)
                    notes << ToolText::tr("the earlier recording of %1 is kept as %2")
                                 .arg(*key, QFile::decodeName(kept->c_str()));
                else
                    notes << ToolText::tr("the earlier %1 is kept: ljudora-clips restore %1 "
                                          "brings it back")
                                 .arg(shownKey(*key));
            }
            clips::writeFileAtomically(QFile::encodeName(target).toStdString(), mp3);
            // Entered only once the clip is written, so a refused a.wav does not stop a later
            // a.flac from giving the key.
            taken.insert(*key, file);
            std::printf("%s -> %s (%s)\n", qUtf8Printable(file),
                        qUtf8Printable(words ? *key : shownKey(*key)), qUtf8Printable(target));
            for (const QString& n : notes)
                note(n);
            // A clip folder where Ljudora is started from is heard first: say so.
            const ClipFolder::Opened heard = ClipFolder().open(QStringLiteral("bokst\u00e4ver\\") +
                                                               *key + QStringLiteral(".mp3"));
            if (!words && heard.fd && heard.source == ClipFolder::Source::WorkingDirectory)
                note(ToolText::tr("note: %1 is heard before it when Ljudora is started from this "
                                  "folder")
                         .arg(heard.where));
        } catch (const Refusal& r) {
            refuse(file, r.why());
            ++refused;
        } catch (const clips::ClipError& e) {
            refuse(file, ToolText::refusal(e));
            ++refused;
        }
    }
    // One refused file is enough for status 1, even when the others were imported.
    return refused == 0 ? 0 : 1;
}

} // namespace ljudora
