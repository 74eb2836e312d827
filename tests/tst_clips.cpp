// The clip-processing library: reading any recording, resampling, the one pipeline, loudness
// on short clips, refusals, and MP3 files that the player decodes to exactly their samples.

#include "AudioFile.h"
#include "ClipCheck.h"
#include "ClipDecoder.h"
#include "ClipError.h"
#include "ClipPipeline.h"
#include "Measure.h"
#include "Mp3Encoder.h"
#include "Resample.h"
#include "Shaping.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <numbers>
#include <optional>
#include <sndfile.h>
#include <unistd.h>

using namespace ljudora;
using namespace ljudora::clips;

Q_DECLARE_METATYPE(ljudora::clips::ClipError::Kind)

namespace {

std::vector<float> tone(double frequency, double seconds, int rate, double amplitude)
{
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return s;
}

// A voice-like test sound: a 150 Hz buzz with harmonics, a DC offset, and silence either side.
MonoAudio recording(int rate, double seconds = 0.5, double amplitude = 0.3)
{
    MonoAudio audio{rate, std::vector<float>(static_cast<size_t>(0.2 * rate), 0.0f)};
    const std::vector<float> fundamental = tone(150, seconds, rate, amplitude * 0.6);
    const std::vector<float> third = tone(450, seconds, rate, amplitude * 0.3);
    for (size_t i = 0; i < fundamental.size(); ++i)
        audio.samples.push_back(fundamental[i] + third[i] + 0.05f);
    audio.samples.insert(audio.samples.end(), static_cast<size_t>(0.3 * rate), 0.0f);
    return audio;
}

void writeSoundFile(const QString& path, int format, const MonoAudio& mono, int channels)
{
    SF_INFO info{};
    info.samplerate = mono.rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    QVERIFY2(file, sf_strerror(nullptr));
    std::vector<float> interleaved;
    for (float s : mono.samples)
        for (int c = 0; c < channels; ++c)
            interleaved.push_back(s);
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(mono.samples.size()));
    sf_close(file);
}

std::vector<float> decodeWithThePlayer(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const auto audio = ClipDecoder::decode(fd);
    ::close(fd);
    return audio->samples;
}

double rms(std::span<const float> s)
{
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / std::max<size_t>(1, s.size()));
}

// The kind of ClipError the job throws, with a message; nothing if it throws none.
std::optional<ClipError::Kind> refusal(const std::function<void()>& job)
{
    try {
        job();
    } catch (const ClipError& e) {
        if (std::string(e.what()).size() > 5)
            return e.kind();
    }
    return std::nullopt;
}

std::string stdPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class ClipsTest : public QObject
{
    Q_OBJECT

private slots:
    // The LAME tag names the encoder delay and padding: the player gets back exactly the
    // samples that went in, at their level, so clips join sample for sample.
    void anEncodedClipDecodesToExactlyItsSamples_data()
    {
        QTest::addColumn<int>("frames");
        QTest::newRow("one frame's worth") << 1152;
        QTest::newRow("a stop") << 5000;
        QTest::newRow("a vowel") << 22051;
    }

    void anEncodedClipDecodesToExactlyItsSamples()
    {
        QFETCH(int, frames);
        MonoAudio clip{clipRate, tone(440, frames / 44100.0, clipRate, 0.3)};
        applyFades(clip, 5, 30);
        QTemporaryDir tmp;
        const QString path = tmp.path() + "/k.mp3";
        writeClip(stdPath(path), clip);
        const std::vector<float> back = decodeWithThePlayer(path);
        QCOMPARE(back.size(), clip.samples.size());
        double error = 0;
        for (size_t i = 0; i < back.size(); ++i)
            error += std::pow(back[i] - clip.samples[i], 2);
        const double errorDb = 10 * std::log10(error / back.size()) - 20 * std::log10(rms(back));
        QVERIFY2(errorDb < -25, qPrintable(QString::number(errorDb)));
        const double levelDb = 20 * std::log10(rms(back) / rms(clip.samples));
        QVERIFY2(std::fabs(levelDb) < 0.2, qPrintable(QString::number(levelDb)));
    }

    void theSameSamplesGiveTheSameBytes()
    {
        const MonoAudio clip = processClip(recording(44100));
        QCOMPARE(encodeMp3(clip), encodeMp3(clip));
    }

    // Any format, rate and channel count comes out as the same kind of clip.
    void anyRecordingBecomesAClipAtTheTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("wav 48k stereo")
            << "a.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 48000 << 2;
        QTest::newRow("wav 22.05k mono")
            << "a.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 22050 << 1;
        QTest::newRow("flac 48k stereo")
            << "å.flac" << (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << 48000 << 2;
        QTest::newRow("ogg 22.05k mono")
            << "B.ogg" << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 22050 << 1;
        QTest::newRow("mp3 48k stereo")
            << "b.mp3" << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 48000 << 2;
    }

    void anyRecordingBecomesAClipAtTheTarget()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QTemporaryDir tmp;
        const QString path = tmp.path() + '/' + name;
        writeSoundFile(path, format, recording(rate), channels);
        const MonoAudio clip = processClip(readAudioFile(stdPath(path)));
        QCOMPARE(clip.rate, 44100);
        QVERIFY(std::fabs(loudness(clip) - targetLoudness) < 0.05);
        QVERIFY(truePeakDb(clip) <= peakCeilingDb);
        // 0.5 s of sound, with its silence cut to the pads (and an MP3 coder's tail).
        QVERIFY2(clip.seconds() > 0.49 && clip.seconds() < 0.56,
                 qPrintable(QString::number(clip.seconds())));
        const EdgeSilence edges = edgeSilence(clip);
        QVERIFY(edges.leadingMs >= 3 && edges.trailingMs >= 3);
        QVERIFY(dcRatio(clip.samples) < 0.01);
        const EdgeShape shape = edgeShape(clip);
        QVERIFY(shape.riseMs >= 1.0 && shape.fallMs >= 2.5);
    }

    // A loud recording is matched to the target only as far as the peak ceiling allows.
    void thePeakCeilingWinsOverTheTarget()
    {
        // A click train: high peaks, little loudness.
        MonoAudio clicks{44100, std::vector<float>(22050, 0.0f)};
        for (size_t i = 1000; i < 21000; i += 400)
            clicks.samples[i] = 0.5f;
        const MonoAudio clip = processClip(clicks);
        QVERIFY(truePeakDb(clip) <= peakCeilingDb);
        QVERIFY(loudness(clip) < targetLoudness - 3);
    }

    // libebur128's gated loudness needs 400 ms blocks; ours reads its K-weighting over 10 ms
    // frames, so a 0.1 s stop measures like a 2 s vowel at the same level, and silence around
    // a sound does not change its figure.
    void loudnessOfShortClips_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("silence");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("0.05 s") << 0.05 << 0.0 << 0.15;
        QTest::newRow("0.1 s") << 0.1 << 0.0 << 0.15;
        // The K-filter rings on after the tone stops dead: one more frame within 30 dB.
        QTest::newRow("0.1 s in 1 s of silence") << 0.1 << 0.5 << 0.5;
        QTest::newRow("2 s") << 2.0 << 0.0 << 0.15;
    }

    void loudnessOfShortClips()
    {
        QFETCH(double, seconds);
        QFETCH(double, silence);
        QFETCH(double, tolerance);
        MonoAudio audio{44100, std::vector<float>(static_cast<size_t>(silence * 44100), 0.0f)};
        const std::vector<float> t = tone(1000, seconds, 44100, 0.1);
        audio.samples.insert(audio.samples.end(), t.begin(), t.end());
        audio.samples.insert(audio.samples.end(), static_cast<size_t>(silence * 44100), 0.0f);
        // BS.1770: a 1 kHz sine of peak -20 dBFS reads -23.0 LUFS (its RMS plus the K-filter's
        // +0.7 dB at 1 kHz, less 0.691).
        QVERIFY2(std::fabs(loudness(audio) + 23.0) < tolerance,
                 qPrintable(QString::number(loudness(audio))));
    }

    // The edge measure sees a step as a step, and the pipeline's fades as fades.
    void edgeShapeTellsAStepFromAFade()
    {
        MonoAudio cut{44100, {}};
        cut.samples = tone(150, 0.2, 44100, 0.3);
        const std::vector<float> overtone = tone(450, 0.2, 44100, 0.1);
        for (size_t i = 0; i < cut.samples.size(); ++i)
            cut.samples[i] += overtone[i];
        // Start and stop at a crest, as a cut recording may.
        cut.samples.erase(cut.samples.begin(), cut.samples.begin() + 73);
        MonoAudio faded = cut;
        pad(cut, 10, 10);
        const EdgeShape step = edgeShape(cut);
        QVERIFY2(step.riseMs < 0.5 && step.fallMs < 0.5,
                 qPrintable(QString("%1 / %2").arg(step.riseMs).arg(step.fallMs)));
        applyFades(faded, 5, 30);
        pad(faded, 10, 10);
        const EdgeShape fades = edgeShape(faded);
        QVERIFY(fades.riseMs >= 1.0 && fades.fallMs >= 2.5);
    }

    // The check names each way a clip differs from the set, and nothing for a processed one.
    void checkNamesWhatDiffersFromTheSet_data()
    {
        QTest::addColumn<MonoAudio>("clip");
        QTest::addColumn<QString>("problem");
        const MonoAudio good = processClip(recording(48000));
        QTest::newRow("processed") << good << QString();
        MonoAudio quiet = good;
        for (float& s : quiet.samples)
            s *= 0.5f;
        QTest::newRow("6 dB down") << quiet << "too quiet (-26.0, the set -20)";
        MonoAudio raw{44100, tone(150, 0.4, 44100, 0.1)};
        std::rotate(raw.samples.begin(), raw.samples.begin() + 70, raw.samples.end());
        QTest::newRow("cut from a recording") << raw << "starts abruptly, without silence";
        MonoAudio late = good;
        late.samples.insert(late.samples.begin(), 44100 / 4, 0.0f);
        QTest::newRow("a pause first") << late << "264 ms of silence before the sound";
        MonoAudio loud{44100, tone(200, 0.3, 44100, 1.4)};
        for (float& s : loud.samples)
            s = std::clamp(s, -1.0f, 1.0f);
        applyFades(loud, 5, 30);
        pad(loud, 5, 5);
        QTest::newRow("clipped") << loud << "clipped";
    }

    void checkNamesWhatDiffersFromTheSet()
    {
        QFETCH(MonoAudio, clip);
        QFETCH(QString, problem);
        const std::vector<std::string> problems = checkClip(clip).problems();
        QStringList lines;
        for (const std::string& line : problems)
            lines << QString::fromStdString(line);
        if (problem.isEmpty())
            QCOMPARE(lines, QStringList());
        else
            QVERIFY2(lines.contains(problem), qPrintable(lines.join(" | ")));
    }

    void refusals_data()
    {
        QTest::addColumn<MonoAudio>("input");
        QTest::addColumn<ClipError::Kind>("kind");
        QTest::newRow("empty") << MonoAudio{44100, {}} << ClipError::Kind::NoAudio;
        QTest::newRow("zeros") << MonoAudio{44100, std::vector<float>(44100, 0.0f)}
                               << ClipError::Kind::Silent;
        QTest::newRow("hiss at -70 dBFS")
            << MonoAudio{48000, tone(3000, 1.0, 48000, 0.0003)} << ClipError::Kind::Silent;
        MonoAudio clipped{44100, tone(200, 0.5, 44100, 1.5)};
        for (float& s : clipped.samples)
            s = std::clamp(s, -1.0f, 1.0f);
        QTest::newRow("clipped") << clipped << ClipError::Kind::Clipped;
        QTest::newRow("10.1 s") << MonoAudio{16000, tone(200, 10.1, 16000, 0.3)}
                                << ClipError::Kind::TooLong;
    }

    void refusals()
    {
        QFETCH(MonoAudio, input);
        QFETCH(ClipError::Kind, kind);
        QVERIFY(refusal([&] { processClip(input); }) == kind);
    }

    void aTenSecondTakeIsKept()
    {
        QCOMPARE(processClip(MonoAudio{16000, tone(200, 10.0, 16000, 0.3)}).rate, 44100);
    }

    void unreadableFilesAreRefused()
    {
        QTemporaryDir tmp;
        QFile text(tmp.path() + "/a.wav");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a recording\n");
        text.close();
        QVERIFY(refusal([&] { readAudioFile(stdPath(text.fileName())); }) ==
                ClipError::Kind::Unreadable);
        QVERIFY(refusal([&] { readAudioFile(stdPath(tmp.path() + "/missing.wav")); }) ==
                ClipError::Kind::Unreadable);
        QVERIFY(refusal([&] { readAudioFile(stdPath(tmp.path())); }) ==
                ClipError::Kind::Unreadable);
        writeSoundFile(tmp.path() + "/empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       MonoAudio{44100, {}}, 1);
        QVERIFY(refusal([&] { readAudioFile(stdPath(tmp.path() + "/empty.wav")); }) ==
                ClipError::Kind::NoAudio);
        writeSoundFile(tmp.path() + "/long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       MonoAudio{8000, tone(200, 3.0, 8000, 0.3)}, 1);
        QVERIFY(refusal([&] { readAudioFile(stdPath(tmp.path() + "/long.wav"), 2.0); }) ==
                ClipError::Kind::TooLong);
    }

    // libsoxr, not interpolation: a tone comes through clean, and a tone above the new
    // Nyquist frequency is removed instead of folding back into the audible band.
    void resamplingIsBandLimited()
    {
        const std::vector<float> up = resample(tone(1000, 1.0, 22050, 0.5), 22050, 44100);
        QCOMPARE(up.size(), size_t(44100));
        const std::vector<float> ideal = tone(1000, 1.0, 44100, 0.5);
        double error = 0;
        for (size_t i = 1000; i < 43000; ++i)
            error = std::max(error, static_cast<double>(std::fabs(up[i] - ideal[i])));
        QVERIFY2(20 * std::log10(error / 0.5) < -60, qPrintable(QString::number(error)));

        const std::vector<float> down = resample(tone(23000, 1.0, 48000, 0.5), 48000, 44100);
        QCOMPARE(down.size(), size_t(44100));
        QVERIFY(20 * std::log10(rms(std::span(down).subspan(1000, 42000)) / 0.35) < -60);
    }

    void writingIsAtomic()
    {
        QTemporaryDir tmp;
        const QString target = tmp.path() + "/a.mp3";
        const std::vector<unsigned char> first{1, 2, 3}, second{4, 5};
        writeFileAtomically(stdPath(target), first);
        writeFileAtomically(stdPath(target), second);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\x04\x05", 2));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
        QVERIFY(refusal([&] { writeFileAtomically(stdPath(tmp.path() + "/no/a.mp3"), first); }) ==
                ClipError::Kind::WriteFailed);
    }
};

QTEST_GUILESS_MAIN(ClipsTest)
#include "tst_clips.moc"
