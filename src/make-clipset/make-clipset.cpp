// Makes the shipped clip set from the letter-sound table: each row's sound is spoken by
// espeak-ng, put through the clip pipeline of src/clips/ (the same one teachers' recordings go
// through) and encoded as KEY.mp3.
//   ljudora-make-clipset TABLE OUTDIR [--report]
// Voice variants of our own (pitch, formants) lie in espeak-variants/ beside the table; a row
// names one as voice=sv+NAME.
// --report prints each clip's length, loudness, peak, steadiness and deepest dip, the f0 of a
// voiced clip, a vowel's formants and distance to its Swedish target, and a stop's release and
// voicing. The same table gives the same bytes:
// nothing depends on time, order of work or the machine's state.

#include "AudioFile.h"
#include "ClipError.h"
#include "ClipPipeline.h"
#include "Measure.h"
#include "Mp3Encoder.h"
#include "Pitch.h"
#include "StopTiming.h"
#include "VowelTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

using namespace ljudora::clips;

namespace {

// One row's espeak-ng settings and the pipeline's, "name=value" words of the third column.
struct RowSettings
{
    QString voice = QStringLiteral("sv");
    // 50 and 175 are also espeak-ng's own defaults; speak() passes both values explicitly on each
    // call.
    int pitch = 50;
    int speed = 175;
    ClipSettings clip;
};

// Carries a message up to main, which prints it and exits with 1, so the first bad row ends the
// run.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Overlays the given words on the settings already in row; whatever they don't name keeps its
// value. With "pitch=60 cap=0.5" only pitch and clip.maxSeconds change. make() passes either the
// running defaults or one row's copy of them.
void apply(RowSettings& row, const QString& words, int line)
{
    // The third column is required, so "-" fills it for a row that adds no settings.
    if (words == QLatin1String("-"))
        return;
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        const QString name = word.section('=', 0, 0);
        // Everything after the first '=' is the value. A word without '=' gives an empty value,
        // which is rejected below.
        const QString value = word.section('=', 1);
        bool ok = true;
        if (name == QLatin1String("voice"))
            row.voice = value;
        else if (name == QLatin1String("pitch"))
            row.pitch = value.toInt(&ok);
        else if (name == QLatin1String("speed"))
            row.speed = value.toInt(&ok);
        else if (name == QLatin1String("cap"))
            row.clip.maxSeconds = value.toDouble(&ok);
        else if (name == QLatin1String("skip"))
            row.clip.skipMs = value.toDouble(&ok);
        else if (name == QLatin1String("hold"))
            row.clip.holdSeconds = value.toDouble(&ok);
        else if (name == QLatin1String("release"))
            row.clip.afterReleaseMs = value.toDouble(&ok);
        else if (name == QLatin1String("in"))
            row.clip.fadeInMs = value.toDouble(&ok);
        else if (name == QLatin1String("out"))
            row.clip.fadeOutMs = value.toDouble(&ok);
        else if (name == QLatin1String("trim"))
            row.clip.trimRangeDb = value.toDouble(&ok);
        else if (name == QLatin1String("highpass"))
            row.clip.highPassHz = value.toDouble(&ok);
        else
            ok = false;
        // A voice is taken as text and leaves ok true, so the empty check is what catches
        // "voice=". For numbers, ok is false when the text doesn't convert.
        if (!ok || value.isEmpty())
            fail(QStringLiteral("line %1: bad setting \"%2\"").arg(line).arg(word));
    }
}

// espeak-ng finds variants only in its data folder's voices/!v/. We give it one of our own:
// the system's data, linked entry by entry, with our variants as the only ones.
QString espeakDataWithVariants(const QString& variantDir, const QString& workDir)
{
    QProcess version;
    version.start(QStringLiteral("espeak-ng"), {QStringLiteral("--version")});
    // waitForFinished also returns false when the program could not be started, so a missing
    // espeak-ng ends here too.
    if (!version.waitForFinished(30000) || version.exitCode() != 0)
        fail(QStringLiteral("espeak-ng --version failed"));
    const QString text = QString::fromLocal8Bit(version.readAllStandardOutput());
    const qsizetype at = text.indexOf(QLatin1String("Data at: "));
    if (at < 0)
        fail(QStringLiteral("espeak-ng did not say where its data is"));
    // "Data at: " is 9 characters long, so at + 9 is where the path begins; trimming removes the
    // line end.
    const QString system = text.mid(at + 9).trimmed();
    // espeak-ng's --path wants the folder that contains espeak-ng-data, not that folder itself, so
    // root is what gets returned.
    const QString root = workDir + QStringLiteral("/espeak");
    const QString data = root + QStringLiteral("/espeak-ng-data");
    const QString variants = data + QStringLiteral("/voices/!v");
    if (!QDir().mkpath(variants))
        fail(QStringLiteral("cannot make %1").arg(variants));
    // "voices" is left out because mkpath has just made a real folder of that name, and a link
    // there would fail.
    for (const QString& entry :
         QDir(system).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        if (entry != QLatin1String("voices") &&
            !QFile::link(system + '/' + entry, data + '/' + entry))
            fail(QStringLiteral("cannot link %1").arg(entry));
    // A missing variant folder lists as empty, so a table that uses no variants of its own needs
    // none.
    for (const QString& name : QDir(variantDir).entryList(QDir::Files, QDir::Name))
        if (!QFile::copy(variantDir + '/' + name, variants + '/' + name))
            fail(QStringLiteral("cannot copy the variant %1").arg(name));
    return root;
}

// Has espeak-ng write a WAV file and reads it back. Each call uses the same spoken.wav, which
// works because the samples are in memory before the next row is spoken. The arguments go to the
// program as a list without a shell, so spaces and quotes in input need no escaping.
MonoAudio speak(const QString& input, const RowSettings& row, const QString& workDir,
                const QString& espeakPath)
{
    const QString wav = workDir + QStringLiteral("/spoken.wav");
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("--path=") + espeakPath, QStringLiteral("-v"), row.voice,
                  QStringLiteral("-p"), QString::number(row.pitch), QStringLiteral("-s"),
                  QString::number(row.speed), QStringLiteral("-w"), wav, input});
    // False after 30 seconds or when the program did not start. The exit status is checked as
    // well, because the exit code means nothing after a crash.
    if (!espeak.waitForFinished(30000) || espeak.exitStatus() != QProcess::NormalExit ||
        espeak.exitCode() != 0)
        fail(QStringLiteral("espeak-ng failed on \"%1\": %2")
                 .arg(input, QString::fromLocal8Bit(espeak.readAllStandardError())));
    return readAudioFile(QFile::encodeName(wav).toStdString());
}

// The length is rounded to the nearest whole sample at clipRate. A pause goes straight to write()
// without passing through processClip.
MonoAudio silence(double seconds)
{
    MonoAudio pause;
    pause.samples.assign(static_cast<std::size_t>(std::lround(seconds * clipRate)), 0.0f);
    return pause;
}

// Encodes the clip under its key and, with report set, prints one line of measurements; which ones
// follow the loudness figures depends on the key.
void write(const QString& outDir, const QString& key, const MonoAudio& clip, bool report)
{
    writeClip(QFile::encodeName(outDir + '/' + key + QStringLiteral(".mp3")).toStdString(), clip);
    if (!report)
        return;
    std::printf("%-3s %6.3f s  %7.2f LU  peak %6.2f dBFS  range %5.1f dB  dip %4.1f dB",
                key.toUtf8().constData(), clip.seconds(), loudness(clip),
                samplePeakDb(clip.samples), frameLevelRangeDb(clip), deepestDipDb(clip));
    // Only a key with a vowel target gets formants. The distance is to the key's own target, while
    // the nearest long vowel is looked up separately, so the two can disagree and show a clip that
    // sounds like another vowel.
    if (const VowelTarget* target = vowelTarget(key.toStdString())) {
        const Formants f = vowelFormants(clip);
        const VowelTarget& nearest = nearestLongVowel(f);
        std::printf("  F1/F2/F3 %4.0f/%4.0f/%4.0f Hz  %.2f Bark from [%s]  nearest [%s]", f.f1,
                    f.f2, f.f3, barkDistance(f, target->formants), std::string(target->ipa).c_str(),
                    std::string(nearest.ipa).c_str());
    }
    // contains() looks for a substring, so a key like "gk" would match too; the length check
    // limits this to single letters. Other keys get an f0 if one was found, except those in the
    // second list.
    if (QStringLiteral("bdgkpqt").contains(key) && key.size() == 1) {
        const StopTiming stop = stopTiming(clip);
        std::printf("  release %5.1f ms  voiced %4.1f ms before, %4.1f ms after", stop.releaseMs,
                    stop.voicedBeforeReleaseMs, stop.voicedAfterReleaseMs);
    } else if (const double f0 = medianF0(clip);
               f0 > 0 && !QStringLiteral("cfhsxz").contains(key)) {
        std::printf("  f0 %5.1f Hz", f0);
    }
    std::printf("\n");
}

// Works through the table from top to bottom, and the order of rows matters: a "*" row affects
// only rows below it, and a join can use only clips made above it. Old clips are removed last, so
// a row that fails leaves them in place, along with the new ones written so far.
void make(const QString& tablePath, const QString& outDir, bool report)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(tablePath));
    if (!QDir().mkpath(outDir))
        fail(QStringLiteral("cannot make %1").arg(outDir));
    // Holds the espeak-ng data folder and spoken.wav; its destructor deletes both, also when a row
    // throws.
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));

    const QString espeakPath = espeakDataWithVariants(
        QFileInfo(tablePath).absolutePath() + QStringLiteral("/espeak-variants"), work.path());

    RowSettings defaults;
    QStringList made;
    // The finished clips by key, for join rows. A repeated key replaces the earlier clip.
    std::map<QString, MonoAudio> clipsMade;
    QTextStream in(&table);
    in.setEncoding(QStringConverter::Utf8);
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        ++line;
        // Line numbers in messages count these skipped lines too, so they match the table as an
        // editor shows it.
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        // Only tabs separate columns, so a sound may contain spaces. Empty columns count, and
        // those after the third are ignored.
        const QStringList columns = text.split('\t');
        if (columns.size() < 3)
            fail(QStringLiteral("line %1: needs key, sound and settings").arg(line));
        const QString& key = columns[0];
        const QString& sound = columns[1];
        // These settings add up: "*" with pitch=60 followed by "*" with speed=150 leaves both in
        // force. The sound column is not used.
        if (key == QLatin1String("*")) { // settings for every row below
            apply(defaults, columns[2], line);
            continue;
        }
        // A copy, so what this row sets does not reach the next one.
        RowSettings row = defaults;
        apply(row, columns[2], line);
        MonoAudio clip;
        if (sound.startsWith(QLatin1String("pause "))) {
            bool ok = false;
            clip = silence(sound.mid(6).toDouble(&ok));
            if (!ok)
                fail(QStringLiteral("line %1: bad pause").arg(line));
        } else if (sound.startsWith(QLatin1String("join "))) {
            // Clips made above, back to back: x is the k clip's burst into the s.
            MonoAudio joined;
            for (const QString& part : sound.mid(5).split(' ', Qt::SkipEmptyParts)) {
                const auto found = clipsMade.find(part);
                if (found == clipsMade.end())
                    fail(QStringLiteral("line %1: no clip \"%2\" above").arg(line).arg(part));
                // Without the padding: one sound runs into the next.
                const std::vector<float>& piece = found->second.samples;
                const auto first =
                    std::find_if(piece.begin(), piece.end(), [](float v) { return v != 0.0f; });
                // base() of the reverse iterator points one past the last non-zero sample. For 0,
                // 0, 0.2, 0, -0.1, 0 first is index 2 and last is index 5, so 0.2, 0, -0.1 are
                // copied and the zero between them stays.
                const auto last = std::find_if(piece.rbegin(), piece.rend(), [](float v) {
                                      return v != 0.0f;
                                  }).base();
                // In an all-zero piece first is the end and last the beginning, so nothing is
                // added; a pause therefore contributes no silence to a join.
                if (first < last)
                    joined.samples.insert(joined.samples.end(), first, last);
            }
            try {
                // The parts were processed in their own rows; the joined sound is processed again
                // with this row's settings.
                clip = processClip(joined, row.clip);
            } catch (const ClipError& e) {
                fail(QStringLiteral("line %1 (%2): %3").arg(line).arg(key, e.what()));
            }
        } else {
            try {
                clip = processClip(speak(sound, row, work.path(), espeakPath), row.clip);
            } catch (const ClipError& e) {
                // Only a ClipError gets the line and key added here. What fail() throws inside
                // speak() is a plain runtime_error and passes through to main unchanged.
                fail(QStringLiteral("line %1 (%2): %3").arg(line).arg(key, e.what()));
            }
        }
        write(outDir, key, clip, report);
        clipsMade[key] = clip;
        // The list of files to keep: any other .mp3 in outDir is deleted at the end. That listing
        // includes hidden files because the key "." gives "..mp3".
        made << key + QStringLiteral(".mp3");
        // An upper-case letter sounds like its lower-case one: the same bytes.
        const QString upper = key.toUpper();
        // Keys without a distinct upper case, such as "." or a digit, get no copy, nor do longer
        // ones such as "ms".
        if (key.size() == 1 && upper != key) {
            const QString from = outDir + '/' + key + QStringLiteral(".mp3");
            const QString to = outDir + '/' + upper + QStringLiteral(".mp3");
            // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
            QFile::remove(to);
            if (!QFile::copy(from, to))
                fail(QStringLiteral("cannot write %1").arg(to));
            made << upper + QStringLiteral(".mp3");
        }
    }
    // A row taken out of the table takes its clip out of the set.
    for (const QString& name :
         QDir(outDir).entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden))
        if (!made.contains(name))
            QFile::remove(outDir + '/' + name);
}

} // namespace

// Exits with 0 on success, 1 when making the set failed and 2 on wrong usage.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Taking the option out wherever it stands leaves just the two paths to count.
    const bool report = args.removeAll(QStringLiteral("--report")) > 0;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: ljudora-make-clipset TABLE OUTDIR [--report]\n");
        return 2;
    }
    try {
        make(args[0], args[1], report);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ljudora-make-clipset: %s\n", e.what());
        return 1;
    }
    return 0;
}
