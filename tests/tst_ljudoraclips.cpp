// ljudora-clips, run as a teacher runs it: import of recordings in every format the library
// reads, at other rates and channel counts, into clips that measure like the shipped set; bad
// recordings refused one line each with nothing else changed; check on the real folders.

#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipFolder.h"
#include "Measure.h"
#include "fixtures/AudioFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sndfile.h>

using namespace ljudora;
using namespace ljudora::test;

namespace {

const QString folderName = QStringLiteral("bokst\u00e4ver");

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run ljudoraClips(const QStringList& arguments, const QString& workingDirectory,
                 const QString& dataHome)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDirectory);
    p.start(QStringLiteral(LJUDORA_CLIPS), arguments);
    if (!p.waitForFinished(60000))
        return {};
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
    Pcm pcm{rate, channels, {}};
    const auto lead = static_cast<size_t>(0.15 * rate);
    const auto sound = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < lead + sound + lead; ++i) {
        const double settled = dcFromTheStart ? 1.0 : std::min(1.0, i / (0.05 * rate));
        double s = 0.02 * settled * settled * (3 - 2 * settled); // DC
        if (i >= lead && i < lead + sound) {
            const double t = static_cast<double>(i - lead) / rate;
            const double envelope = std::min({1.0, t / 0.03, (seconds - t) / 0.08});
            s += amplitude * envelope *
                 (std::sin(2 * M_PI * 180 * t) + 0.4 * std::sin(2 * M_PI * 360 * t));
        }
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(static_cast<float>(s));
    }
    return pcm;
}

void writeWithSndfile(const QString& path, const Pcm& pcm, int format)
{
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    sf_writef_float(file, pcm.samples.data(), static_cast<sf_count_t>(pcm.frames()));
    sf_close(file);
}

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
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw std::runtime_error("no clip at " + path.toStdString());
    return {outputRate, ClipDecoder::decode(fd.get())->samples};
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class LjudoraClipsTest : public QObject
{
    Q_OBJECT

    double shippedMedian_ = 0;
    int shippedCount_ = 0;

private slots:
    void initTestCase()
    {
        const QString shipped = ClipFolder::installedDataFolder() + '/' + folderName;
        std::vector<double> levels;
        for (const QString& name : QDir(shipped).entryList({"*.mp3"}, QDir::Files)) {
            const double l = clips::loudness(decodedClip(shipped + '/' + name));
            if (std::isfinite(l) && name != QLatin1String("ms.mp3"))
                levels.push_back(l);
            ++shippedCount_;
        }
        QVERIFY(levels.size() > 40);
        std::sort(levels.begin(), levels.end());
        shippedMedian_ = levels[levels.size() / 2];
    }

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
        QTest::newRow("capital") << "B.ogg" << 44100 << 1 << "B" << false;
        QTest::newRow("the blank's pause by its name")
            << "mellanslag.wav" << 44100 << 1 << "ms" << false;
        QTest::newRow("DC from the first sample") << "d.wav" << 44100 << 1 << "d" << true;
    }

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
        QVERIFY2(std::abs(measured.loudness - shippedMedian_) <= 1.0,
                 qPrintable(QString("%1 against %2").arg(measured.loudness).arg(shippedMedian_)));
        QVERIFY(measured.dcRatio < 0.01);
        // Trimmed: the 0.3 s of room silence is gone, the sound itself is kept.
        QVERIFY2(clip.seconds() > 0.40 && clip.seconds() < 0.52,
                 qPrintable(QString::number(clip.seconds())));
    }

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
        QTest::newRow("missing file") << "b.mp3"
                                      << "none"
                                      << "b.mp3";
    }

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
            Pcm square{44100, 1, {}};
            for (int i = 0; i < 22050; ++i)
                square.samples.push_back((i / 50) % 2 ? 1.0f : -1.0f);
            writeRecording(bad, square);
        } else if (kind == "long") {
            writeRecording(bad, recording(22050, 1, 10.5));
        } else if (kind == "good") {
            writeRecording(bad, recording(44100, 1));
        }
        writeRecording(work.filePath("a.wav"), recording(44100, 1));

        const Run run =
            ljudoraClips({"import", "--into", dataHome.path() + "/ljudora", file, "a.wav"},
                         work.path(), dataHome.path());
        QCOMPARE(run.status, 1);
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

    void checkOnTheShippedSetSaysShippedForEveryKey()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        const Run run = ljudoraClips({"check"}, work.path(), dataHome.path());
        QCOMPARE(run.status, 0);
        QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeLast(), QStringLiteral("%1 keys, 0 not playable").arg(shippedCount_));
        QCOMPARE(lines.size(), shippedCount_);
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 3); // no problem column
            QCOMPARE(fields.at(1), QStringLiteral("shipped"));
        }
        QVERIFY(lines.contains("mellanslag\tshipped\t" + ClipFolder::installedDataFolder() + '/' +
                               folderName + "/ms.mp3"));
    }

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
        writeMp3(own + "/o.mp3", recording(44100, 1, 0.45, 0.01)); // far too quiet
        QFile damaged(own + "/e.mp3");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(2000, 'x'));
        damaged.close();
        writeMp3(local + "/d.mp3", recording(44100, 1));
        QVERIFY(QFile::copy(local + "/d.mp3", own + "/dd.mp3")); // no key: never asked for

        const Run run = ljudoraClips({"check"}, work.path(), dataHome.path());
        QCOMPARE(run.status, 1); // e does not play, nor E, which takes e
        QHash<QString, QStringList> byKey;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            byKey.insert(line.section('\t', 0, 0), line.split('\t'));
        QCOMPARE(byKey.value("a").mid(1, 2), (QStringList{"own", own + "/a.mp3"}));
        QCOMPARE(byKey.value("a").size(), 3); // an import sounds like the set
        QCOMPARE(byKey.value("A").mid(1, 2), (QStringList{"own", own + "/a.mp3"}));
        QCOMPARE(byKey.value("d").at(1), QStringLiteral("working directory"));
        QCOMPARE(byKey.value("b").at(1), QStringLiteral("shipped"));
        QVERIFY(byKey.value("o").value(3).contains("too quiet"));
        QVERIFY(byKey.value("e").value(3).startsWith("not playable"));
        QVERIFY(byKey.value("dd").value(3).contains("never heard"));
        QCOMPARE(byKey.value("E").mid(1, 2), (QStringList{"own", own + "/e.mp3"}));
        QVERIFY2(run.out.endsWith(" keys, 2 not playable\n"), qPrintable(run.out.right(400)));
    }

    void helpIsInSwedishAndEnglish_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("import --help") << QStringList{"import", "--help"};
        QTest::newRow("check -h") << QStringList{"check", "-h"};
    }

    void helpIsInSwedishAndEnglish()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dataHome;
        const Run run = ljudoraClips(arguments, dataHome.path(), dataHome.path());
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QString::fromUtf8("Användning:")));
        QVERIFY(run.out.contains("Usage:"));
        QVERIFY(run.out.contains("ljudora-clips import [--into DIR] FILE..."));
        QVERIFY(run.out.contains("ljudora-clips check [MAPP]"));
    }
};

QTEST_GUILESS_MAIN(LjudoraClipsTest)
#include "tst_ljudoraclips.moc"
