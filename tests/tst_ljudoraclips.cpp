// ljudora-clips, run as a teacher runs it: import of recordings in every format the library
// reads, at other rates and channel counts, into clips that measure like the shipped set; bad
// recordings refused one line each with nothing else changed; check on the real folders.

#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipFolder.h"
#include "Measure.h"
#include "fixtures/AudioFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <sndfile.h>

using namespace ljudora;
using namespace ljudora::test;

namespace {

// The folder that the program keeps letter clips in. The tests build the same path under three
// roots: the shipped data folder, `ljudora` inside a temporary data home for the user's own clips,
// and the working directory.
const QString folderName = QStringLiteral("bokst\u00e4ver");

// What one run of the tool left behind. The status stays -1 when the program did not start, did
// not end in time or crashed, so a test that expects 0, 1 or 2 fails in those cases instead of
// reading a meaningless exit code.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Swedish and English, chosen by the setting alone: the machine need not have either locale.
const QString swedish = QStringLiteral("sv_SE.UTF-8");
// Used by `ljudoraClips` when a test names no locale, so tests that look for English words in the
// output can leave the argument out.
const QString english = QStringLiteral("C.UTF-8");

// Starts the real program as a separate process and collects its exit code and both output
// streams. Own clips are looked for under `dataHome` and the relative file names in `arguments`
// under `workingDirectory`, so a test that passes fresh temporary folders neither sees nor changes
// the clips of the person running it.
Run ljudoraClips(const QStringList& arguments, const QString& workingDirectory,
                 const QString& dataHome, const QString& locale = english)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // LANGUAGE and LC_MESSAGES could be set on the machine that runs the tests and pull the
    // messages towards another language. They are taken out, and LC_ALL and LANG then both carry
    // the one locale asked for.
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDirectory);
    p.start(QStringLiteral(LJUDORA_CLIPS), arguments);
    // False after 60 seconds, and also when the program could not be started. The empty result
    // then has status -1 and no text.
    if (!p.waitForFinished(60000))
        return {};
    // After a crash `exitCode()` holds nothing usable, so the exit status is looked at first and a
    // crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Something like a spoken letter: a voiced tone with a soft attack and decay, some DC from a
// cheap microphone (settling in over the first 50 ms, or there from the first sample), and
// room silence before and after.
Pcm recording(int rate, int channels, double seconds = 0.45, double amplitude = 0.3,
              bool dcFromTheStart = false)
{
    // With the default 0.45 s the take lasts 0.15 + 0.45 + 0.15 = 0.75 s, which is 33075 frames at
    // 44100 Hz. Tests that check trimming or cut a file short count on these proportions.
    Pcm pcm{rate, channels, {}};
    const auto lead = static_cast<size_t>(0.15 * rate);
    const auto sound = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < lead + sound + lead; ++i) {
        // Climbs from 0 to 1 over the first 50 ms and stays there. The next line turns it into a
        // smooth S-curve: 25 ms in, `settled` is 0.5 and the offset is 0.02 * 0.25 * 2 = 0.01,
        // half of its final 0.02. With `dcFromTheStart` the full 0.02 is there at sample 0, a step
        // at the very start of the file.
        const double settled = dcFromTheStart ? 1.0 : std::min(1.0, i / (0.05 * rate));
        double s = 0.02 * settled * settled * (3 - 2 * settled); // DC
        if (i >= lead && i < lead + sound) {
            const double t = static_cast<double>(i - lead) / rate;
            // The smallest of three lines: full level, a 30 ms rise and an 80 ms fall. In a 0.45 s
            // sound the level is half at t = 0.015 (0.015 / 0.03) and half again at t = 0.41 (0.04
            // / 0.08). The two sines together stay under 1.4 times `amplitude`, so the default 0.3
            // plus the DC keeps below 0.44 and does not clip.
            const double envelope = std::min({1.0, t / 0.03, (seconds - t) / 0.08});
            s += amplitude * envelope *
                 (std::sin(2 * M_PI * 180 * t) + 0.4 * std::sin(2 * M_PI * 360 * t));
        }
        // The same value goes to each channel, interleaved, so a stereo take holds the same sound
        // as a mono one.
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(static_cast<float>(s));
    }
    return pcm;
}

// Writes through libsndfile in the container and encoding that `format` names. A failed open
// throws, which stops the test at its cause instead of letting the tool be blamed for a missing
// input.
void writeWithSndfile(const QString& path, const Pcm& pcm, int format)
{
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    // `sf_writef_float` counts frames, not samples: a stereo take of 36000 frames holds 72000
    // floats but is passed as 36000.
    sf_writef_float(file, pcm.samples.data(), static_cast<sf_count_t>(pcm.frames()));
    sf_close(file);
}

// The ending of the name picks the encoder, so a test row chooses its format by its file name
// alone. A name with any other ending than .wav, .flac or .ogg becomes an MP3, written with 128 as
// the last argument.
void writeRecording(const QString& path, const Pcm& pcm)
{
    if (path.endsWith(QLatin1String(".wav")))
        writeWav(path, pcm);
    else if (path.endsWith(QLatin1String(".flac")))
        writeWithSndfile(path, pcm, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    else if (path.endsWith(QLatin1String(".ogg")))
        writeWithSndfile(path, pcm, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    else
        writeMp3(path, pcm, 128);
}

// A clip as the player hears it.
clips::MonoAudio decodedClip(const QString& path)
{
    // Opened by descriptor because that is what the decoder takes. `UniqueFd` owns it, and a clip
    // that is not there throws with its path in the message.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw std::runtime_error("no clip at " + path.toStdString());
    return {outputRate, ClipDecoder::decode(fd.get())->samples};
}

// A mono WAV with 64-bit samples. It exists for values that `Pcm` cannot carry: its samples are
// floats, which end near 3.4e38, so 1e300 has to be written from doubles.
void writeDoubles(const QString& path, int rate, const std::vector<double>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// Cuts a file to `share` of its length, as an interrupted copy leaves it.
void truncateFile(const QString& path, double share)
{
    // Only the tail is dropped, so whatever the header says about the length stays as it was
    // written. The added 1 keeps at least one byte: 1000 bytes at a share of 0.6 become 601.
    QFile f(path);
    if (!f.resize(static_cast<qint64>(f.size() * share) + 1))
        throw std::runtime_error("cannot cut " + path.toStdString());
}

// The whole file, or an empty array if it cannot be opened. Comparing bytes is stricter than
// comparing sound: it also shows that a clip was not encoded anew.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed as well, because half-written clips have names that begin with a dot and
// would otherwise go unnoticed. The names come sorted, so a test can compare them with a plain
// list. A folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// One row of the bad-recordings table: the file to make, the key it should land on, and what the
// import should do with it. `written` tells whether the key's earlier clip is replaced, and `says`
// is a piece of the Swedish line expected for the file, empty when the tool should print none. A
// row with `written` false needs a non-empty `says`, since its test goes on to read that line.
struct BadRecording
{
    const char* name;
    QString file;
    QString key;
    bool written;
    QString says;
    // Writes the recording at `path`.
    std::function<void(const QString& path)> make;
};

// A take as a float WAV, with some samples replaced.
std::function<void(const QString&)> floatTakeWith(std::vector<std::pair<double, float>> changes)
{
    // Positions are shares of the whole take, silence included, and must stay below 1. In the
    // 33075 samples made here, 0.5 is sample 16537, inside the tone. The file is written as float
    // since 16-bit samples could not hold a NaN, an infinity or 3e38.
    return [changes](const QString& path) {
        Pcm take = recording(44100, 1);
        for (const auto& [at, value] : changes)
            take.samples[static_cast<size_t>(at * take.samples.size())] = value;
        writeWithSndfile(path, take, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    };
}

// The table that `badRun` imports in one command and that the data function turns into test rows.
// Two rows must not share a file name or a key, as they all go into the same folders. The output
// lines are picked by searching for the file name, so a name should not be the end of another:
// `g.wav` would also match a line about `mellanslag.wav`.
const std::vector<BadRecording>& badRecordings()
{
    static const std::vector<BadRecording> table = {
        {"one NaN", "n.wav", "n", false, "skadad",
         floatTakeWith({{0.5, std::numeric_limits<float>::quiet_NaN()}})},
        {"one infinite sample", "i.wav", "i", false, "skadad",
         floatTakeWith({{0.3, std::numeric_limits<float>::infinity()}})},
        {"two huge samples", "h.wav", "h", false, "skadad",
         floatTakeWith({{0.4, 3e38f}, {0.6, 3e38f}})},
        {"1e300 in a 64-bit WAV", "d.wav", "d", false, "skadad",
         [](const QString& path) {
             // The take is widened to double before the one sample is replaced. 1e300 is a finite
             // double, but it lies far outside the range of a float.
             const Pcm take = recording(44100, 1);
             std::vector<double> samples(take.samples.begin(), take.samples.end());
             samples[samples.size() / 2] = 1e300;
             writeDoubles(path, 44100, samples);
         }},
        {"a pop in a quiet take", "p.wav", "p", true, "knäpp",
         [](const QString& path) {
             // At amplitude 0.02 the tone and its DC stay under 0.05, so the single full-scale
             // sample in the middle stands out at least twentyfold. This row expects the recording
             // to go in, with a line about the pop.
             Pcm take = recording(44100, 1, 0.45, 0.02);
             take.samples[take.samples.size() / 2] = 1.0f;
             writeWav(path, take);
         }},
        {"1 ms", "k.wav", "k", false, "för kort",
         [](const QString& path) {
             // 44 samples at 44100 Hz are 0.998 ms of tone at a normal level, so the length is the
             // only thing wrong with it.
             Pcm take{44100, 1, {}};
             for (int i = 0; i < 44; ++i)
                 take.samples.push_back(0.3f * std::sin(2 * M_PI * 440 * i / 44100.0f));
             writeWav(path, take);
         }},
        {"truncated WAV", "w.wav", "w", false, "skadad",
         [](const QString& path) {
             writeWav(path, recording(44100, 1));
             truncateFile(path, 0.6);
         }},
        {"truncated MP3", "x.mp3", "x", false, "skadad",
         [](const QString& path) {
             writeMp3(path, recording(44100, 1));
             truncateFile(path, 0.6);
         }},
        {"silent pause", "mellanslag.wav", "ms", true, QString(),
         [](const QString& path) {
             // 26460 zeros are 0.6 s at 44100 Hz, the length the test later measures in the
             // finished clip. Silence is refused for a letter, as the row "silent" of the other
             // test shows, but for the pause it is what belongs there.
             writeWav(path, Pcm{44100, 1, std::vector<float>(26460, 0.0f)});
         }},
        {"good WAV", "a.wav", "a", true, QString(),
         [](const QString& path) { writeRecording(path, recording(48000, 2)); }},
        {"good FLAC", "s.flac", "s", true, QString(),
         [](const QString& path) { writeRecording(path, recording(22050, 1)); }},
    };
    return table;
}

// One import of all of them (into a folder with an own clip from before for each key), and a
// check after it.
struct BadRun
{
    // The folders are held by pointer because a `QTemporaryDir` cannot be copied, and the struct
    // has to leave the lambda that fills it. They are deleted together with the struct, so the
    // files stay readable as long as the results do.
    std::unique_ptr<QTemporaryDir> work = std::make_unique<QTemporaryDir>();
    std::unique_ptr<QTemporaryDir> dataHome = std::make_unique<QTemporaryDir>();
    QHash<QString, QByteArray> before;
    Run import;
    Run check;
};

// Does the import and the check once, on the first call, and hands the same result to each later
// caller. The test rows only read from it, so their order does not matter, and a row run by itself
// still gets the full import of the whole table.
const BadRun& badRun()
{
    static const BadRun run = [] {
        BadRun r;
        const QString folder = r.dataHome->path() + "/ljudora/" + folderName;
        QDir().mkpath(folder);
        QStringList files;
        for (const BadRecording& b : badRecordings()) {
            b.make(r.work->filePath(b.file));
            files << b.file;
            // Every key gets an earlier clip of 0.3 s, shorter than the table's takes of 0.45 s.
            // Its bytes are noted before the import runs, so a refused file can be shown to have
            // left the clip alone and an accepted one to have replaced it.
            writeMp3(folder + '/' + b.key + ".mp3", recording(44100, 1, 0.3));
            r.before.insert(b.key, bytesOf(folder + '/' + b.key + ".mp3"));
        }
        r.import = ljudoraClips(QStringList{"import"} + files, r.work->path(), r.dataHome->path(),
                                swedish);
        // Runs after the import on the same folders, so it judges what the import wrote together
        // with the earlier clips that stayed.
        r.check = ljudoraClips({"check"}, r.work->path(), r.dataHome->path(), swedish);
        qInfo("%s%s", qPrintable(r.import.out), qPrintable(r.import.err));
        return r;
    }();
    return run;
}

} // namespace

// Runs the built program for its results and uses the measuring code directly to judge the clips
// it makes. Apart from the rows that share `badRun`, the tests make their own temporary folders,
// so they do not depend on one another. The two members are filled before the first test and only
// read after that.
class LjudoraClipsTest : public QObject
{
    Q_OBJECT

    double shippedMedian_ = 0;
    // All shipped .mp3 files, pauses and capitals included, as the summary line of `check` counts
    // them.
    int shippedCount_ = 0;

private slots:
    // Qt Test calls this before the other slots. It measures the shipped clips so that imports are
    // compared with the set that is really installed, not with a figure written down here.
    void initTestCase()
    {
        const QString shipped = ClipFolder::installedDataFolder() + '/' + folderName;
        std::vector<double> levels;
        // "..mp3", the key ".", is hidden, and a key like any other.
        for (const QString& name : QDir(shipped).entryList({"*.mp3"}, QDir::Files | QDir::Hidden)) {
            const double l = clips::loudness(decodedClip(shipped + '/' + name));
            // A clip without a finite loudness has no place in a median and is left out. `ms.mp3`,
            // the pause, is also left out by name, whatever it measures. Both still count in
            // `shippedCount_`.
            if (std::isfinite(l) && name != QLatin1String("ms.mp3"))
                levels.push_back(l);
            ++shippedCount_;
        }
        QVERIFY(levels.size() > 40);
        std::sort(levels.begin(), levels.end());
        // With an even number of levels this is the upper of the two in the middle, near enough
        // for the limit of 1 that the tests allow.
        shippedMedian_ = levels[levels.size() / 2];
    }

    // Four formats in two shapes make eight rows, and three more cover a capital's file name, the
    // pause's name and a DC step. The mono rows use å, so a key outside ASCII passes through the
    // command line, the file name and the folder listing.
    void importMakesClipsThatMeasureLikeTheShippedSet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("dcFromTheStart");
        for (const char* ext : {"wav", "flac", "ogg", "mp3"}) {
            QTest::addRow("%s 48 kHz stereo", ext)
                << QStringLiteral("a.%1").arg(ext) << 48000 << 2 << "a" << false;
            QTest::addRow("%s 22.05 kHz mono", ext)
                << QStringLiteral("\u00e5.%1").arg(ext) << 22050 << 1 << "\u00e5" << false;
        }
        QTest::newRow("capital: the letter's own") << "B.ogg" << 44100 << 1 << "b" << false;
        QTest::newRow("the blank's pause by its name")
            << "mellanslag.wav" << 44100 << 1 << "ms" << false;
        QTest::newRow("DC from the first sample") << "d.wav" << 44100 << 1 << "d" << true;
    }

    // One recording goes through `import` into an empty data home and is then measured with the
    // same `checkClip` that the shipped set is tested with.
    void importMakesClipsThatMeasureLikeTheShippedSet()
    {
        QFETCH(QString, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, key);
        QFETCH(bool, dcFromTheStart);
        QTemporaryDir work;
        QTemporaryDir dataHome;
        writeRecording(work.filePath(file), recording(rate, channels, 0.45, 0.3, dcFromTheStart));

        const Run run = ljudoraClips({"import", file}, work.path(), dataHome.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QString folder = dataHome.path() + "/ljudora/" + folderName;
        // Exactly one file: this shows the key that the name was turned into, and also that no
        // temporary file stayed behind.
        QCOMPARE(filesIn(folder), QStringList{key + ".mp3"});

        const clips::MonoAudio clip = decodedClip(folder + '/' + key + ".mp3");
        const clips::ClipCheck measured = clips::checkClip(clip);
        qInfo("%s: loudness %.2f (shipped median %.2f), peak %.1f dBFS, edges %.1f/%.1f ms, "
              "DC %.4f, %.3f s",
              qPrintable(file), measured.loudness, shippedMedian_, measured.peakDb,
              measured.leadingMs, measured.trailingMs, measured.dcRatio, clip.seconds());
        QStringList problems;
        for (const std::string& p : measured.problems())
            problems << QString::fromStdString(p);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        // The raw take is not at the set's level by itself, so this fails if the import stops
        // adjusting the loudness.
        QVERIFY2(std::abs(measured.loudness - shippedMedian_) <= 1.0,
                 qPrintable(QString("%1 against %2").arg(measured.loudness).arg(shippedMedian_)));
        // Tighter than what the shipped clips are held to. In the steady part of the take the tone
        // has an RMS of about 0.23, so its offset of 0.02 would give a ratio near 0.09 if it were
        // left in.
        QVERIFY(measured.dcRatio < 0.01);
        // Trimmed: the 0.3 s of room silence is gone, the sound itself is kept.
        QVERIFY2(clip.seconds() > 0.40 && clip.seconds() < 0.52,
                 qPrintable(QString::number(clip.seconds())));
    }

    // Each row pairs a file name with a kind of content, so a refusal can come from either.
    // "bb.wav", "mellanrum.wav" and the tab hold a good recording and fail by name alone; the
    // others are named for the key b and fail by what they hold, or by not being there.
    void badRecordingsAreRefusedAndTheOthersGoIn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind"); // what the file holds
        QTest::addColumn<QString>("says");
        QTest::newRow("not audio") << "b.wav"
                                   << "text"
                                   << "not a sound file";
        QTest::newRow("silent") << "b.flac"
                                << "silence"
                                << "silent";
        QTest::newRow("clipped") << "b.wav"
                                 << "clipped"
                                 << "clipped";
        QTest::newRow("longer than 10 s") << "b.ogg"
                                          << "long"
                                          << "long";
        QTest::newRow("name with no key") << "bb.wav"
                                          << "good"
                                          << "no key";
        QTest::newRow("name with no key, pause misspelt") << "mellanrum.wav"
                                                          << "good"
                                                          << "no key";
        QTest::newRow("a control character") << "\t.wav"
                                             << "good"
                                             << "no key";
        QTest::newRow("missing file") << "b.mp3"
                                      << "none"
                                      << "b.mp3";
    }

    // The bad file is put before a good one in the same command. The good one must still go in,
    // the exit code must still tell that something was refused, and the clip that was there before
    // must keep its bytes.
    void badRecordingsAreRefusedAndTheOthersGoIn()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString folder = dataHome.path() + "/ljudora/" + folderName;
        QVERIFY(QDir().mkpath(folder));
        // An own clip from before, which must stay as it is.
        writeMp3(folder + "/z.mp3", sine(300, 0, 9000, 44100, 1));
        QFile before(folder + "/z.mp3");
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray zBytes = before.readAll();

        const QString bad = work.filePath(file);
        if (kind == "text") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Hej! Det här är inget ljud.\n");
        } else if (kind == "silence") {
            Pcm quiet{44100, 1, std::vector<float>(44100, 0.0f)};
            writeRecording(bad, quiet);
        } else if (kind == "clipped") {
            // A square wave at full scale: the sign changes every 50 samples, so a period is 100
            // samples, or 441 Hz at 44100 Hz, for half a second.
            Pcm square{44100, 1, {}};
            for (int i = 0; i < 22050; ++i)
                square.samples.push_back((i / 50) % 2 ? 1.0f : -1.0f);
            writeRecording(bad, square);
        } else if (kind == "long") {
            // 10.5 s of tone, and 10.8 s with the silence around it, so the sound alone is already
            // over the limit of 10 s.
            writeRecording(bad, recording(22050, 1, 10.5));
        } else if (kind == "good") {
            writeRecording(bad, recording(44100, 1));
        }
        writeRecording(work.filePath("a.wav"), recording(44100, 1));

        // `--into` names the folder above the one for letters: the clips are expected in `folder`,
        // one level further down. No locale is given, so the words in the `says` column are
        // English.
        const Run run =
            ljudoraClips({"import", "--into", dataHome.path() + "/ljudora", file, "a.wav"},
                         work.path(), dataHome.path());
        QCOMPARE(run.status, 1);
        // One line for two files: the refused file gets its reason, and the accepted one adds
        // nothing to the error output.
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("ljudora-clips: " + file + ": "), qPrintable(run.err));
        QVERIFY2(lines.first().contains(says, Qt::CaseInsensitive), qPrintable(run.err));
        // The good file went in; nothing else was written, nothing half-written is left.
        QCOMPARE(filesIn(folder), (QStringList{"a.mp3", "z.mp3"}));
        QFile after(folder + "/z.mp3");
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), zBytes);
    }

    // Bad recordings in one command, as a teacher's folder of phone takes holds them: each is
    // refused or mended with a Swedish line, the good ones go in, and check passes what went in.
    void badRecordingsInOneCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("says"); // on the file's own line, empty: no line
        // A row added to the table gets its test here without further changes.
        for (const BadRecording& b : badRecordings())
            QTest::newRow(b.name) << b.file << b.key << b.written << b.says;
    }

    // Reads the results of the shared run for one file. First come the lines about that file, then
    // either the proof that the earlier clip is untouched or the checks on the new one.
    void badRecordingsInOneCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(bool, written);
        QFETCH(QString, says);
        const BadRun& run = badRun();
        // This is the status of the whole command, so it is 1 also for the rows whose own file
        // went in.
        QCOMPARE(run.import.status, 1); // some were refused
        const QString folder = run.dataHome->path() + "/ljudora/" + folderName;
        const QString clip = folder + '/' + key + ".mp3";
        QStringList lines;
        for (const QString& line : run.import.err.split('\n', Qt::SkipEmptyParts))
            if (line.contains(file))
                lines << line;
        if (says.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains(says), qPrintable(lines.first()));
        }
        if (!written) {
            QVERIFY2(lines.first().startsWith("ljudora-clips: " + file + ": togs inte emot: "),
                     qPrintable(lines.first()));
            // An own clip from before stays as it was.
            QCOMPARE(bytesOf(clip), run.before.value(key));
            return;
        }
        // An accepted file is named on standard output, while remarks about it, as for the pop, go
        // to standard error.
        QVERIFY2(run.import.out.contains(file + " -> "), qPrintable(run.import.out));
        QVERIFY(bytesOf(clip) != run.before.value(key));
        // check has nothing to say about it, nor about any other key.
        QCOMPARE(run.check.status, 0);
        // The pause has the key "ms" in file names, but `check` prints it by its name.
        const QString shown = key == "ms" ? "mellanslag" : key;
        // A line starts with the key, perhaps followed by a second key that shares the sound, and
        // then a tab. For "a" both "a" and "a A" match, but "ab" would not.
        const QStringList checkLine =
            run.check.out.split('\n').filter(QRegularExpression('^' + shown + "( \\S+)?\t"));
        QCOMPARE(checkLine.size(), 1);
        // Key, folder and path. A fourth field would hold a problem, so three fields mean that
        // `check` found none.
        QCOMPARE(checkLine.first().split('\t').size(), 3);
        QCOMPARE(checkLine.first().split('\t').at(2), clip);
        const clips::MonoAudio heard = decodedClip(clip);
        if (key == "ms") {
            // Compared with exactly 0, not with a small limit: the pause has to come back from the
            // MP3 without any noise of its own.
            QVERIFY(std::all_of(heard.samples.begin(), heard.samples.end(),
                                [](float s) { return s == 0.0f; }));
            QVERIFY2(std::abs(heard.seconds() - 0.6) < 0.01,
                     qPrintable(QString::number(heard.seconds())));
        } else {
            QVERIFY(std::abs(clips::loudness(heard) - shippedMedian_) <= 1.0);
        }
    }

    // Runs the same cut file twice. Without the option it is refused with status 1; with
    // `--accept-damaged` it goes in with status 0, but the line about the damage is still printed.
    void aDamagedFileGoesInWhenTheTeacherInsists()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        writeRecording(work.filePath("w.wav"), recording(44100, 1));
        truncateFile(work.filePath("w.wav"), 0.7);
        Run run = ljudoraClips({"import", "w.wav"}, work.path(), dataHome.path(), swedish);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("skadad"), qPrintable(run.err));
        run = ljudoraClips({"import", "--accept-damaged", "w.wav"}, work.path(), dataHome.path(),
                           swedish);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains("w.wav \u00e4r skadad"), qPrintable(run.err));
        const clips::MonoAudio heard =
            decodedClip(dataHome.path() + "/ljudora/" + folderName + "/w.mp3");
        // What is left of the sound: 0.75 s of file less 0.15 s of silence, cut at 70 %.
        QVERIFY2(heard.seconds() > 0.25 && heard.seconds() < 0.45,
                 qPrintable(QString::number(heard.seconds())));
    }

    // Nothing recorded is lost: every own clip that an import replaces or a reset puts away
    // comes back, sample for sample, until the teacher empties the history.
    void everyReplacedOrResetRecordingComesBack()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString own = dataHome.path() + "/ljudora/" + folderName + "/a.mp3";
        // All steps use the same two folders, so what one command keeps is there for the next. The
        // order of the calls below is part of the test.
        const auto run = [&](const QStringList& arguments) {
            return ljudoraClips(arguments, work.path(), dataHome.path(), swedish);
        };
        writeRecording(work.filePath("a.wav"), recording(44100, 1, 0.45));
        QCOMPARE(run({"import", "a.wav"}).status, 0);
        const std::vector<float> first = decodedClip(own).samples;
        // Shorter, softer and at another rate than the first take, so the two clips cannot decode
        // to the same samples.
        writeRecording(work.filePath("a.wav"), recording(48000, 1, 0.3, 0.2));
        Run second = run({"import", "a.wav"});
        QCOMPARE(second.status, 0);
        QVERIFY2(second.err.contains("ljudora-clips restore a"), qPrintable(second.err));
        const std::vector<float> replacing = decodedClip(own).samples;
        QVERIFY(replacing != first);

        // The reset moves the current clip into the history. It then holds the second import as
        // number 1 and the first import as number 2, which is what the two lines below are checked
        // for.
        const Run reset = run({"reset", "a"});
        QCOMPARE(reset.status, 0);
        QVERIFY2(reset.out.contains("restore a"), qPrintable(reset.out));
        QVERIFY(!QFile::exists(own));
        const Run history = run({"history"});
        QStringList lines = history.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith("a\t1\t") && lines.at(1).startsWith("a\t2\t"),
                 qPrintable(history.out));

        // The newest first: the second import, then the first; each restore keeps what it
        // replaces, so they can be swapped back and forth.
        QCOMPARE(run({"restore", "a"}).status, 0);
        QCOMPARE(decodedClip(own).samples, replacing);
        // After the plain restore the second import is in use and the first is the only one kept.
        // Number 1 therefore brings back the first and keeps the second, and the same command once
        // more swaps them again.
        QCOMPARE(run({"restore", "a", "1"}).status, 0);
        QCOMPARE(decodedClip(own).samples, first);
        QCOMPARE(run({"restore", "a", "1"}).status, 0);
        QCOMPARE(decodedClip(own).samples, replacing);
        // One recording is in use and one is kept, so there is a single line, and asking for
        // number 2 fails.
        QCOMPARE(run({"history", "a"}).out.split('\n', Qt::SkipEmptyParts).size(), 1);
        QCOMPARE(run({"restore", "a", "2"}).status, 1);

        QCOMPARE(run({"forget"}).status, 0);
        QCOMPARE(run({"history"}).out.split('\n', Qt::SkipEmptyParts).size(), 1); // "none kept"
        QCOMPARE(run({"restore", "a"}).status, 1);
        QCOMPARE(decodedClip(own).samples, replacing); // emptying never touches the own clip
    }

    // A phone's or editor's name goes in under the key given; a capital's name is its letter's.
    void aKeyCanBeGivenAndCapitalsAreTheirLetters_data()
    {
        // "M.wav" is there twice on purpose: the name alone means the letter m, but `--key M` asks
        // for the capital and gives a clip of its own, "M.mp3".
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("keyOption");
        QTest::addColumn<QString>("key");
        QTest::newRow("a phone's name") << "Inspelning 3.wav"
                                        << "m"
                                        << "m";
        QTest::newRow("an editor's name") << "m-ljud.wav"
                                          << "m"
                                          << "m";
        QTest::newRow("a capital's name") << "M.wav" << QString() << "m";
        QTest::newRow("a capital asked for") << "M.wav"
                                             << "M"
                                             << "M";
        QTest::newRow("the pause by name") << "paus.wav"
                                           << "mellanslag"
                                           << "ms";
    }

    // Imports the same recording twice, into two data homes: once under the key's plain name and
    // once under the name and option of the row. Equal bytes show that the name and the key decide
    // where a clip goes, not how it sounds.
    void aKeyCanBeGivenAndCapitalsAreTheirLetters()
    {
        QFETCH(QString, file);
        QFETCH(QString, keyOption);
        QFETCH(QString, key);
        QTemporaryDir work;
        QTemporaryDir named;
        QTemporaryDir given;
        // The same recording under the plain name of a key, as the reference.
        const QString plain = key.toLower();
        writeRecording(work.filePath(plain + ".wav"), recording(48000, 2));
        // `QFile::copy` does not overwrite, so the `file` column must differ from the plain name.
        // "M.wav" beside "m.wav" needs a file system that tells capitals apart.
        QVERIFY(QFile::copy(work.filePath(plain + ".wav"), work.filePath(file)));
        QCOMPARE(ljudoraClips({"import", plain + ".wav"}, work.path(), named.path()).status, 0);
        QStringList arguments{"import"};
        if (!keyOption.isEmpty())
            arguments << "--key" << keyOption;
        const Run run = ljudoraClips(arguments << file, work.path(), given.path());
        QCOMPARE(run.status, 0);
        const QString folder = given.path() + "/ljudora/" + folderName;
        QCOMPARE(filesIn(folder), QStringList{key + ".mp3"});
        // The same file as the key's own name gives.
        QCOMPARE(bytesOf(folder + '/' + key + ".mp3"),
                 bytesOf(named.path() + "/ljudora/" + folderName + '/' + plain + ".mp3"));
    }

    // A whole word's recording goes through the letters' steps into ord/, apart from the
    // letters, and the one it replaces is kept in tidigare-ord/.
    void aWordRecordingGoesIntoItsOwnFolder()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString data = dataHome.path() + "/ljudora";
        const auto run = [&](const QStringList& arguments) {
            return ljudoraClips(arguments, work.path(), dataHome.path(), swedish);
        };
        writeRecording(work.filePath("first.wav"), recording(48000, 2, 0.6));
        writeRecording(work.filePath("second.wav"), recording(44100, 1, 0.4, 0.2));
        // The letter is made from the same file first, to have something to compare the word's
        // clip with.
        QCOMPARE(run({"import", "--key", "a", "first.wav"}).status, 0);
        const Run first = run({"import", "--word", "Sol", "first.wav"});
        QVERIFY2(first.status == 0, qPrintable(first.err));
        // The word was given as "Sol" but is stored in lower case, so the later import of "sol"
        // replaces this clip instead of adding a second one.
        QCOMPARE(filesIn(data + "/ord"), QStringList{"sol.mp3"});
        // The letters' pipeline: the same bytes as the letter made from the same file.
        QCOMPARE(bytesOf(data + "/ord/sol.mp3"), bytesOf(data + '/' + folderName + "/a.mp3"));
        const QByteArray firstBytes = bytesOf(data + "/ord/sol.mp3");

        const Run second = run({"import", "--word", "sol", "second.wav"});
        QCOMPARE(second.status, 0);
        QVERIFY2(
            second.err.contains(QString::fromUtf8("den tidigare inspelningen av sol är sparad")),
            qPrintable(second.err));
        QVERIFY(bytesOf(data + "/ord/sol.mp3") != firstBytes);
        // `sol.mp3` is a folder here, named after the clip and holding the earlier recordings of
        // that word. After one replacement it has one file, with the bytes of the first clip.
        const QStringList kept = filesIn(data + "/tidigare-ord/sol.mp3");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytesOf(data + "/tidigare-ord/sol.mp3/" + kept.first()), firstBytes);
        QCOMPARE(filesIn(data + '/' + folderName), QStringList{"a.mp3"});
        // The letters' own history has not been created: the letter was imported once and nothing
        // of it was replaced.
        QVERIFY(!QFileInfo::exists(data + "/tidigare"));

        // Not a word, or not one file: nothing is written.
        const Run notAWord = run({"import", "--word", "s1ol", "first.wav"});
        QCOMPARE(notAWord.status, 1);
        QVERIFY2(notAWord.err.contains(QString::fromUtf8("s1ol är inget ord")),
                 qPrintable(notAWord.err));
        // Two files for one word, or a word and a key together, is a mistake in the command itself
        // and gives 2. A word that cannot be one, as above, gives 1.
        QCOMPARE(run({"import", "--word", "sol", "first.wav", "second.wav"}).status, 2);
        QCOMPARE(run({"import", "--word", "sol", "--key", "a", "first.wav"}).status, 2);
        QCOMPARE(filesIn(data + "/ord"), QStringList{"sol.mp3"});
        QCOMPARE(filesIn(data + "/tidigare-ord/sol.mp3").size(), 1);
    }

    // A word's earlier recordings are listed, brought back, put away and emptied as a letter's
    // are, with --words, and never mixed up with the letters' (the key "s" and the word "s").
    void aWordsEarlierRecordingsComeBack()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString data = dataHome.path() + "/ljudora";
        const QString own = data + "/ord/s.mp3";
        const auto run = [&](const QStringList& arguments) {
            return ljudoraClips(arguments, work.path(), dataHome.path(), swedish);
        };
        // The word gets two recordings and the letter s one, so the word has an earlier recording
        // to bring back and the letter has none. The steps after this count on that.
        writeRecording(work.filePath("first.wav"), recording(48000, 2, 0.6));
        writeRecording(work.filePath("second.wav"), recording(44100, 1, 0.4, 0.2));
        QCOMPARE(run({"import", "--word", "s", "first.wav"}).status, 0);
        const QByteArray first = bytesOf(own);
        QCOMPARE(run({"import", "--word", "s", "second.wav"}).status, 0);
        QCOMPARE(run({"import", "--key", "s", "first.wav"}).status, 0);
        const QByteArray letter = bytesOf(data + '/' + folderName + "/s.mp3");
        const QByteArray second = bytesOf(own);

        const Run history = run({"history", "--words"});
        QStringList lines = history.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).startsWith("s\t1\t"), qPrintable(history.out));
        // The line ends with the path of the kept file. `QFileInfo` takes what follows the last
        // slash, so the name, which the test cannot know, is read from the line itself and only
        // the folder in front of it is checked.
        QVERIFY2(lines.at(0).endsWith("/tidigare-ord/s.mp3/" + QFileInfo(lines.at(0)).fileName()),
                 qPrintable(history.out));
        QCOMPARE(run({"history"}).out.split('\n', Qt::SkipEmptyParts).size(), 1); // none kept

        // The capital S finds the word s. The restore puts the second recording in the history, so
        // the reset below leaves two there: the first as number 1 and the second as number 2.
        QCOMPARE(run({"restore", "--words", "S"}).status, 0);
        QCOMPARE(bytesOf(own), first);
        const Run reset = run({"reset", "--words", "s"});
        QCOMPARE(reset.status, 0);
        QVERIFY2(reset.out.contains("talsyntesen") &&
                     reset.out.contains("ljudora-clips restore --words s"),
                 qPrintable(reset.out));
        QVERIFY(!QFileInfo::exists(own));
        QCOMPARE(run({"history", "--words", "s"}).out.split('\n', Qt::SkipEmptyParts).size(), 2);
        QCOMPARE(run({"restore", "--words", "s", "2"}).status, 0);
        QCOMPARE(bytesOf(own), second);

        // Status 2 for something that is not a word, but 1 for a number beyond the history, where
        // the message points to the command that lists what there is.
        const Run notAWord = run({"restore", "--words", "s1"});
        QCOMPARE(notAWord.status, 2);
        QVERIFY2(notAWord.err.contains(QString::fromUtf8("s1 är inget ord")),
                 qPrintable(notAWord.err));
        const Run tooFar = run({"restore", "--words", "s", "9"});
        QCOMPARE(tooFar.status, 1);
        QVERIFY2(tooFar.err.contains("ljudora-clips history --words s"), qPrintable(tooFar.err));

        // Emptying the words' history leaves both the word in use and the letter's clip with the
        // bytes they had.
        QCOMPARE(run({"forget", "--words"}).status, 0);
        QVERIFY(filesIn(data + "/tidigare-ord/s.mp3").isEmpty());
        QCOMPARE(bytesOf(own), second);
        QCOMPARE(bytesOf(data + '/' + folderName + "/s.mp3"), letter);
        QCOMPARE(run({"restore", "s"}).status, 1); // the letter never had an earlier one
    }

    // An import interrupted between write and rename left its temporary file: the next import
    // removes it, but not one that another import may be writing at this moment.
    void halfWrittenFilesAreCleanedUp()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString folder = dataHome.path() + "/ljudora/" + folderName;
        QVERIFY(QDir().mkpath(folder));
        // Three cases: an old temporary file, which must go; a new one, which may still be in use
        // and must stay; and an old hidden file that is not a clip's temporary file, which must
        // stay too.
        for (const QString name : {".a.mp3.Xy12Zq", ".b.mp3.AbCdEf", ".notes.txt"}) {
            QFile f(folder + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half");
            // Written out before the time is set. Otherwise the bytes would reach the disk when
            // the file closes and make it look new again.
            f.flush();
            if (name != ".b.mp3.AbCdEf")
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                      QFileDevice::FileModificationTime));
        }
        writeRecording(work.filePath("s.wav"), recording(44100, 1));
        QCOMPARE(ljudoraClips({"import", "s.wav"}, work.path(), dataHome.path()).status, 0);
        QCOMPARE(filesIn(folder), (QStringList{".b.mp3.AbCdEf", ".notes.txt", "s.mp3"}));
    }

    // The whole output is compared, so anything printed besides the name and the version makes it
    // fail.
    void versionIsTheProjects()
    {
        QTemporaryDir dataHome;
        const Run run = ljudoraClips({"--version"}, dataHome.path(), dataHome.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("ljudora-clips %1\n").arg(LJUDORA_VERSION));
    }

    // A folder given by name has to exist. The reason goes to standard error, and nothing that
    // could be taken for a result goes to standard output.
    void checkFailsOnAMissingFolder()
    {
        QTemporaryDir work;
        const Run run = ljudoraClips({"check", work.filePath("nowhere")}, work.path(), work.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("nowhere"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Both temporary folders are empty, so no key can be found anywhere before the shipped set.
    void checkOnTheShippedSetSaysShippedForEveryKey()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const Run run = ljudoraClips({"check"}, work.path(), dataHome.path());
        QCOMPARE(run.status, 0);
        QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        // The summary is taken off the list here, so the loop and the counts below see only the
        // lines about sounds.
        QCOMPARE(lines.takeLast(), QStringLiteral("%1 keys, 0 not playable").arg(shippedCount_));
        // One line a sound: each shipped capital sounds as its letter and shares its line.
        QStringList keys;
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 3); // no problem column
            QCOMPARE(fields.at(1), QStringLiteral("shipped"));
            keys << fields.at(0).split(' ');
        }
        // Together with the next line: as many keys as there are shipped files, and none named
        // twice. `removeDuplicates` returns how many it took away.
        QCOMPARE(keys.size(), shippedCount_);
        QCOMPARE(keys.removeDuplicates(), 0);
        QVERIFY(lines.contains("b B\tshipped\t" + ClipFolder::installedDataFolder() + '/' +
                               folderName + "/b.mp3"));
        QVERIFY(lines.contains(QStringLiteral("\u00e5 \u00c5\tshipped\t") +
                               ClipFolder::installedDataFolder() + '/' + folderName +
                               "/\u00e5.mp3"));
        // With 78 shipped files, the 30 capitals share their letters' lines and 48 lines are left.
        QCOMPARE(lines.size(), shippedCount_ - 30); // a-z, å, ä, ö, é with their capitals
        QVERIFY(lines.contains("mellanslag\tshipped\t" + ClipFolder::installedDataFolder() + '/' +
                               folderName + "/ms.mp3"));
    }

    // Sets up one clip of each kind: a proper import (a), one too quiet (o), one that does not
    // decode (e), one that no key asks for (dd), and one in the working directory (d). One run
    // must then name the folder each key is heard from and the fault in each bad clip.
    void checkSaysWhichFolderIsHeardAndWhatIsWrong()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const QString own = dataHome.path() + "/ljudora/" + folderName;
        const QString local = work.path() + '/' + folderName;
        QVERIFY(QDir().mkpath(own));
        QVERIFY(QDir().mkpath(local));
        writeRecording(work.filePath("a.wav"), recording(48000, 2));
        QCOMPARE(ljudoraClips({"import", "a.wav"}, work.path(), dataHome.path()).status, 0);
        // Written straight into the folder, since an import would have brought it up to the set's
        // level.
        writeMp3(own + "/o.mp3", recording(44100, 1, 0.45, 0.01)); // far too quiet
        QFile damaged(own + "/e.mp3");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 2000 times the letter x: an MPEG frame begins with the byte 0xff, so there is nothing
        // here to decode.
        damaged.write(QByteArray(2000, 'x'));
        damaged.close();
        writeMp3(local + "/d.mp3", recording(44100, 1));
        QVERIFY(QFile::copy(local + "/d.mp3", own + "/dd.mp3")); // no key: never asked for

        const Run run = ljudoraClips({"check"}, work.path(), dataHome.path());
        QCOMPARE(run.status, 1); // e does not play, nor E, which takes e
        QHash<QString, QStringList> byKey;
        // A line can stand for several keys, as "e E" does, so it is stored under each of them.
        // Below, `value(3)` gives an empty string when a line has no problem field.
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            for (const QString& key : line.section('\t', 0, 0).split(' '))
                byKey.insert(key, line.split('\t'));
        QCOMPARE(byKey.value("a").mid(1, 2), (QStringList{"own", own + "/a.mp3"}));
        QCOMPARE(byKey.value("a").size(), 3); // an import sounds like the set
        QCOMPARE(byKey.value("A").mid(1, 2), (QStringList{"own", own + "/a.mp3"}));
        QCOMPARE(byKey.value("d").at(1), QStringLiteral("working directory"));
        QCOMPARE(byKey.value("b").at(1), QStringLiteral("shipped"));
        QVERIFY(byKey.value("o").value(3).contains("too quiet"));
        QVERIFY(byKey.value("e").value(3).startsWith("not playable"));
        QVERIFY(byKey.value("dd").value(3).contains("never heard"));
        QCOMPARE(byKey.value("E").mid(1, 2), (QStringList{"own", own + "/e.mp3"}));
        // Keys are counted here, not files: the one damaged clip is used by both e and E. The
        // quiet o and the unused dd do play, so they are not in the number.
        QVERIFY2(run.out.endsWith(" keys, 2 not playable\n"), qPrintable(run.out.right(400)));
        // The own sounds come first.
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        int firstOther = 0;
        while (firstOther < lines.size() && lines.at(firstOther).section('\t', 1, 1) == "own")
            ++firstOther;
        QVERIFY2(firstOther == 4, qPrintable(run.out.left(600))); // a A, dd, e E, o
        for (int i = firstOther; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).section('\t', 1, 1) != "own", qPrintable(lines.at(i)));

        // In Swedish: the same lines, each problem with what to do, and no English word.
        const Run sv = ljudoraClips({"check"}, work.path(), dataHome.path(), swedish);
        QCOMPARE(sv.status, 1);
        const QStringList svLines = sv.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(svLines.size(), lines.size());
        // Hides the locale constant of the same name for the rest of this function. It holds words
        // from the English output, in lower case, as the words are lowered before the search.
        static const QStringList english = {
            "own",    "shipped", "working", "directory", "given", "not",    "playable", "record",
            "again",  "import",  "another", "file",      "too",   "quiet",  "loud",     "the",
            "others", "never",   "heard",   "rename",    "keys",  "decode", "silent",   "or"};
        int problems = 0;
        for (const QString& line : svLines) {
            // The third field is a path and is left out, since a folder name may well hold an
            // English word. The summary line has no such fields and is checked whole.
            const QStringList fields = line.split('\t');
            QString words = fields.size() > 2 ? fields.at(0) + ' ' + fields.at(1) : line;
            for (const QString& problem :
                 fields.mid(3).join("; ").split("; ", Qt::SkipEmptyParts)) {
                ++problems;
                QVERIFY2(problem.contains(
                             QRegularExpression(QString::fromUtf8("spela in|importera|byt namn"))),
                         qPrintable(problem));
                words += ' ' + problem;
            }
            // The command's name and option, the key's name and the format are the same in both
            // languages. "import" is in the list above, so it has to go where it is part of the
            // command; "importera" is another word and does not match.
            words.remove(QRegularExpression("ljudora-clips( import)?|\\(ms\\)|MP3"));
            for (const QString& word :
                 words.split(QRegularExpression("[^\\w]+"), Qt::SkipEmptyParts))
                QVERIFY2(!english.contains(word.toLower()), qPrintable(word + " in " + line));
        }
        QVERIFY2(problems >= 4, qPrintable(sv.out.left(1500))); // o, e E, dd and its own
    }

    void helpIsInSwedishAndEnglish_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("import --help") << QStringList{"import", "--help"};
        QTest::newRow("check -h") << QStringList{"check", "-h"};
    }

    // The same texts are asked for in each row, so a `--help` after a subcommand must show the
    // whole help. It has to come on standard output with status 0, and neither language may hold
    // the other's heading.
    void helpIsInSwedishAndEnglish()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dataHome;
        const Run sv = ljudoraClips(arguments, dataHome.path(), dataHome.path(), swedish);
        QCOMPARE(sv.status, 0);
        QVERIFY(sv.out.startsWith(QString::fromUtf8("Användning:")));
        QVERIFY(sv.out.contains("ljudora-clips check [MAPP]"));
        QVERIFY(sv.out.contains("ljudora-clips restore [--into MAPP] [--words] TANGENT [N]"));
        QVERIFY(!sv.out.contains("Usage:"));
        const Run en = ljudoraClips(arguments, dataHome.path(), dataHome.path(), english);
        QCOMPARE(en.status, 0);
        QVERIFY(en.out.startsWith("Usage:"));
        QVERIFY(en.out.contains("ljudora-clips import [--into DIR] [--key KEY]"));
        QVERIFY(en.out.contains("ljudora-clips import [--into DIR] --word WORD"));
        QVERIFY(sv.out.contains("ljudora-clips import [--into MAPP] --word ORD"));
        QVERIFY(!en.out.contains(QString::fromUtf8("Användning")));
    }

    // The language follows the setting, also where no such locale is installed: Swedish for
    // sv_SE (and through LANGUAGE), English for C and en.
    void messagesFollowTheLanguageSetting_data()
    {
        // A row lists the variables to set; the test removes the other language variables. The
        // mixed rows fix the order of precedence: LC_ALL over LANG, LC_MESSAGES over LANG, and
        // LANGUAGE over the language that LANG names.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("inSwedish");
        QTest::newRow("LANG=sv_SE.UTF-8") << QStringList{"LANG=sv_SE.UTF-8"} << true;
        QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"} << false;
        QTest::newRow("LC_MESSAGES=sv_SE.UTF-8 beside LANG=C.UTF-8")
            << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=sv_SE.UTF-8"} << true;
        QTest::newRow("LC_ALL=C.UTF-8 over LANG=sv_SE.UTF-8")
            << QStringList{"LANG=sv_SE.UTF-8", "LC_ALL=C.UTF-8"} << false;
        QTest::newRow("LANGUAGE=sv with LANG=en_US.UTF-8")
            << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=sv"} << true;
        QTest::newRow("LANG=en_GB.UTF-8") << QStringList{"LANG=en_GB.UTF-8"} << false;
    }

    // Starts the program itself instead of using `ljudoraClips`, because that function sets LC_ALL
    // and LANG for each run and would override the settings under test. Three files with three
    // different faults bring out three messages.
    void messagesFollowTheLanguageSetting()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, inSwedish);
        QTemporaryDir work;
        QTemporaryDir dataHome;
        QFile text(work.filePath("t.wav"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Hej! Det h\xc3\xa4r \xc3\xa4r inget ljud.\n");
        text.close();
        writeRecording(work.filePath("s.wav"), Pcm{44100, 1, std::vector<float>(44100, 0.0f)});
        writeRecording(work.filePath("l.wav"), recording(44100, 1, 11.0));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(name);
        // Cut at the first "=": "LANG=sv_SE.UTF-8" gives the name "LANG" and the value
        // "sv_SE.UTF-8".
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        env.insert("XDG_DATA_HOME", dataHome.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(LJUDORA_CLIPS, {"import", "t.wav", "s.wav", "l.wav"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        qInfo("%s", qPrintable(err));
        const QStringList swedishWords = {"togs inte emot", "ingen ljudfil", "tyst",
                                          QString::fromUtf8("för lång"), "10 sekunder"};
        // "10 s" is also the beginning of "10 sekunder", so it does not tell the languages apart
        // by itself; the other phrases do.
        const QStringList englishWords = {"refused", "not a sound file", "silent", "too long",
                                          "10 s"};
        const QStringList& expected = inSwedish ? swedishWords : englishWords;
        for (const QString& word : expected)
            QVERIFY2(err.contains(word), qPrintable(word + " missing in " + err));
        if (inSwedish) {
            // Not one English word: each word of every line is checked against the English
            // texts' own words (names of files and options aside).
            static const QStringList english = {
                "the",        "is",      "not",     "no",     "a",      "file",  "sound",
                "refused",    "too",     "long",    "silent", "record", "again", "closer",
                "microphone", "at",      "most",    "letter", "reads",  "this",  "program",
                "or",         "damaged", "nothing", "was",    "heard",  "it",    "one"};
            for (const QString& line : lines) {
                QString words = line;
                words.remove(QRegularExpression("--[a-z-]+|[a-z]\\.wav|ljudora-clips"));
                // Without Unicode properties `\w` matches ASCII letters only, so "för" falls into
                // "f" and "r". A word added to the list must not equal such a piece of a Swedish
                // word, or a correct message would fail.
                for (const QString& word :
                     words.split(QRegularExpression("[^\\w]+"), Qt::SkipEmptyParts))
                    QVERIFY2(!english.contains(word.toLower()), qPrintable(word + " in " + line));
            }
        } else {
            QVERIFY(!err.contains(QString::fromUtf8("ä")) && !err.contains(QString::fromUtf8("ö")));
        }
    }
};

// Runs with a `QCoreApplication` and no window system, so the tests also run on a machine without
// a display.
QTEST_GUILESS_MAIN(LjudoraClipsTest)
#include "tst_ljudoraclips.moc"
