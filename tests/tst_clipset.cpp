// The shipped clip set, decoded by the player's own decoder: every key is there, the letters are
// equally loud under the peak ceiling, every end is a fade without a step, held sounds are
// steady, stops are bursts without a vowel, the voiced clips share one pitch, and the same
// table makes the same files.

#include "ClipCheck.h"
#include "ClipFolder.h"
#include "ClipPipeline.h"
#include "Measure.h"
#include "Pitch.h"
#include "StopTiming.h"
#include "VowelTargets.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/ClipDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>

using namespace ljudora;
using clips::MonoAudio;

namespace {

QString clipFolder()
{
    return ClipFolder::installedDataFolder() + QStringLiteral("/bokst\u00e4ver");
}

QStringList letterKeys()
{
    QStringList keys;
    for (char c = 'a'; c <= 'z'; ++c)
        keys << QString(QChar(c));
    keys << QStringLiteral("å") << QStringLiteral("ä") << QStringLiteral("ö")
         << QStringLiteral("é");
    return keys;
}

QStringList digitKeys()
{
    QStringList keys;
    for (char d = '0'; d <= '9'; ++d)
        keys << QString(QChar(d));
    return keys;
}

// How each letter is sounded, which sets what it must look like.
enum class Kind
{
    Vowel,
    Held,
    Stop,
    Cluster
};
Kind kindOf(const QString& key)
{
    if (QStringLiteral("aeiouyåäöé").contains(key))
        return Kind::Vowel;
    if (QStringLiteral("bdgkpqt").contains(key))
        return Kind::Stop;
    if (key == QLatin1String("x")) // k into s: its level jumps at the s by design
        return Kind::Cluster;
    return Kind::Held;
}

MonoAudio decoded(const QString& key)
{
    return {44100, test::decodeShippedClip(key)};
}

QString figure(double v)
{
    return QString::number(v, 'f', 2);
}

QStringList pauseKeys()
{
    return {"ms", ".", ",", "!", "?", ":", ";", "-"};
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first MPEG audio frame header: sample rate and whether it is mono.
struct FrameHeader
{
    int rate = 0;
    bool mono = false;
};
FrameHeader firstFrame(const QByteArray& mp3)
{
    for (qsizetype i = 0; i + 4 < mp3.size(); ++i) {
        const auto b1 = static_cast<unsigned char>(mp3[i + 1]);
        if (static_cast<unsigned char>(mp3[i]) != 0xff || (b1 & 0xe0) != 0xe0)
            continue;
        const int version = (b1 >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int index = (static_cast<unsigned char>(mp3[i + 2]) >> 2) & 3;
        static const int mpeg1[] = {44100, 48000, 32000, 0};
        const int base = mpeg1[index];
        const int rate = version == 3 ? base : version == 2 ? base / 2 : base / 4;
        return {rate, ((static_cast<unsigned char>(mp3[i + 3]) >> 6) & 3) == 3};
    }
    return {};
}

double peak(const std::vector<float>& s)
{
    double p = 0;
    for (float v : s)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

} // namespace

class ClipSetTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyHasAClipInOneFormatWithItsLameTag_data()
    {
        QTest::addColumn<QString>("key");
        QStringList keys = letterKeys();
        for (const QString& k : letterKeys())
            keys << k.toUpper();
        for (char d = '0'; d <= '9'; ++d)
            keys << QString(QChar(d));
        keys << pauseKeys();
        for (const QString& k : keys)
            QTest::newRow(qPrintable(k)) << k;
    }

    void everyKeyHasAClipInOneFormatWithItsLameTag()
    {
        QFETCH(QString, key);
        const QByteArray mp3 = fileBytes(clipFolder() + '/' + key + ".mp3");
        QVERIFY(!mp3.isEmpty());
        const FrameHeader header = firstFrame(mp3);
        QCOMPARE(header.rate, 44100);
        QVERIFY(header.mono);
        // The Info frame with the LAME extension carries the delay and padding to trim.
        QVERIFY(mp3.left(1024).contains("Info") || mp3.left(1024).contains("Xing"));
        QVERIFY(mp3.left(1024).contains("LAME"));
        QVERIFY(!test::decodeShippedClip(key).empty());
    }

    void upperCaseSoundsLikeLowerCase()
    {
        for (const QString& key : letterKeys())
            QCOMPARE(fileBytes(clipFolder() + '/' + key.toUpper() + ".mp3"),
                     fileBytes(clipFolder() + '/' + key + ".mp3"));
    }

    // K-weighted loudness over the 10 ms frames within 30 dB of the loudest: the letters within
    // 1 dB of each other, with the digits within 2.5 dB, and no decoded peak above the ceiling.
    void lettersAreEquallyLoudUnderThePeakCeiling()
    {
        double letterLow = 1e9, letterHigh = -1e9, low = 1e9, high = -1e9;
        QString report;
        for (const QString& key : letterKeys() + digitKeys()) {
            const MonoAudio clip = decoded(key);
            const double lu = clips::loudness(clip);
            const double peakDb = clips::samplePeakDb(clip.samples);
            report += QStringLiteral(" %1 %2/%3").arg(key, figure(lu), figure(peakDb));
            QVERIFY2(peakDb <= clips::peakCeilingDb,
                     qPrintable(QStringLiteral("%1 peaks at %2 dBFS").arg(key, figure(peakDb))));
            low = std::min(low, lu);
            high = std::max(high, lu);
            if (letterKeys().contains(key)) {
                letterLow = std::min(letterLow, lu);
                letterHigh = std::max(letterHigh, lu);
            }
        }
        qInfo("loudness/peak:%s", qPrintable(report));
        qInfo("spread: letters %.2f dB, letters and digits %.2f dB", letterHigh - letterLow,
              high - low);
        QVERIFY2(letterHigh - letterLow <= 1.0, qPrintable(figure(letterHigh - letterLow)));
        QVERIFY2(high - low <= 2.5, qPrintable(figure(high - low)));
        QVERIFY(std::fabs((letterHigh + letterLow) / 2 - clips::targetLoudness) <= 1.0);
    }

    void everyEndIsAFadeFromSilence_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& k : letterKeys() + digitKeys())
            QTest::newRow(qPrintable(k)) << k;
    }

    // Silence at both ends but not much of it, a fall of at least 2.5 ms into it, a rise of at
    // least 1 ms out of it where the sound itself starts softly (vowels, held sounds, digits),
    // and no DC.
    void everyEndIsAFadeFromSilence()
    {
        QFETCH(QString, key);
        const MonoAudio clip = decoded(key);
        const clips::EdgeSilence silence = clips::edgeSilence(clip, -45.0);
        const clips::EdgeShape shape = clips::edgeShape(clip);
        const double dc = clips::dcRatio(clip.samples);
        qInfo("%s: silent %.1f / %.1f ms, rise %.1f ms, fall %.1f ms, DC %.3f x RMS",
              qPrintable(key), silence.leadingMs, silence.trailingMs, shape.riseMs, shape.fallMs,
              dc);
        QVERIFY(silence.leadingMs >= 3.0);
        QVERIFY(silence.trailingMs >= 3.0);
        // Trimmed: no more than a short fade's worth of near-silence, or words fall apart.
        const clips::EdgeSilence trimmed = clips::edgeSilence(clip, -40.0);
        QVERIFY2(trimmed.leadingMs <= 25.0 && trimmed.trailingMs <= 25.0,
                 qPrintable(QStringLiteral("%1 / %2 ms")
                                .arg(figure(trimmed.leadingMs), figure(trimmed.trailingMs))));
        QVERIFY(shape.fallMs >= 2.5);
        if (kindOf(key) == Kind::Vowel || kindOf(key) == Kind::Held || digitKeys().contains(key))
            QVERIFY(shape.riseMs >= 1.0);
        QVERIFY(dc <= 0.05);
        // What `ljudora-clips check` says of it.
        const std::vector<std::string> problems = clips::checkClip(clip).problems();
        QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    }

    void lengthsAndSteadiness_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& k : letterKeys() + digitKeys())
            QTest::newRow(qPrintable(k)) << k;
    }

    // Stops short, so a word blends; vowels and held sounds long enough to hear and without
    // pulsing (10 ms frame levels, leaving out the fades); digits a word's length.
    void lengthsAndSteadiness()
    {
        QFETCH(QString, key);
        const MonoAudio clip = decoded(key);
        const double seconds = clip.seconds();
        const double range = clips::frameLevelRangeDb(clip, 30.0);
        qInfo("%s: %.3f s, frame level range %.1f dB", qPrintable(key), seconds, range);
        if (digitKeys().contains(key)) {
            QVERIFY(seconds >= 0.25 && seconds <= 0.80);
            return;
        }
        switch (kindOf(key)) {
        case Kind::Stop:
            QVERIFY(seconds >= 0.05 && seconds <= 0.20);
            break;
        case Kind::Vowel:
        case Kind::Held:
            QVERIFY(seconds >= 0.30 && seconds <= 0.80);
            QVERIFY(range <= 8.0);
            break;
        case Kind::Cluster:
            QVERIFY(seconds >= 0.20 && seconds <= 0.80);
            break;
        }
    }

    void vowelsAreWhereSwedishPutsThem_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* k : {"a", "e", "é", "i", "o", "u", "y", "å", "ä", "ö"})
            QTest::newRow(k) << QString::fromUtf8(k);
    }

    // Each vowel within 1 Bark (F1, F2) of Fant's long-vowel mean for Swedish men, and nearer
    // to it than to any other Swedish long vowel (o is [uː], not å's [oː]).
    void vowelsAreWhereSwedishPutsThem()
    {
        QFETCH(QString, key);
        const clips::Formants f = clips::vowelFormants(decoded(key));
        const clips::VowelTarget* target = clips::vowelTarget(key.toStdString());
        QVERIFY(target);
        const double distance = clips::barkDistance(f, target->formants);
        const clips::VowelTarget& nearest = clips::nearestLongVowel(f);
        qInfo("%s: F1/F2/F3 %.0f/%.0f/%.0f Hz, %.2f Bark from [%s], nearest [%s]", qPrintable(key),
              f.f1, f.f2, f.f3, distance, std::string(target->ipa).c_str(),
              std::string(nearest.ipa).c_str());
        QVERIFY2(distance <= 1.0, qPrintable(figure(distance)));
        QCOMPARE(std::string(nearest.ipa), std::string(target->ipa));
    }

    void stopsAreBurstsWithoutAVowel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("prevoiced");
        for (const char* k : {"b", "d", "g"})
            QTest::newRow(k) << QString(k) << true;
        for (const char* k : {"k", "p", "q", "t"})
            QTest::newRow(k) << QString(k) << false;
    }

    // Sounded out, a stop is its release and no vowel: at most 25 ms of voice after the
    // release; b d g voiced before it, p t k silent before their burst.
    void stopsAreBurstsWithoutAVowel()
    {
        QFETCH(QString, key);
        QFETCH(bool, prevoiced);
        const clips::StopTiming stop = clips::stopTiming(decoded(key));
        qInfo("%s: release at %.0f ms, voiced %.0f ms before and %.0f ms after it", qPrintable(key),
              stop.releaseMs, stop.voicedBeforeReleaseMs, stop.voicedAfterReleaseMs);
        QVERIFY(stop.releaseMs >= 0);
        QVERIFY2(stop.voicedAfterReleaseMs <= 25.0, qPrintable(figure(stop.voicedAfterReleaseMs)));
        if (prevoiced)
            QVERIFY2(stop.voicedBeforeReleaseMs >= 10.0,
                     qPrintable(figure(stop.voicedBeforeReleaseMs)));
        else
            QCOMPARE(stop.voicedBeforeReleaseMs, 0.0);
    }

    // One voice: a word does not jump in pitch from letter to letter. Every voiced clip within
    // 1.5 semitones of their median f0.
    void voicedClipsShareOnePitch()
    {
        const QStringList voiced = {"a", "e", "i", "o", "u", "y", "å", "ä", "ö",
                                    "é", "j", "l", "m", "n", "r", "v", "w"};
        std::vector<double> f0s;
        QString report;
        for (const QString& key : voiced) {
            const double f0 = clips::medianF0(decoded(key));
            QVERIFY2(f0 > 0, qPrintable(key + " is not voiced"));
            f0s.push_back(f0);
            report += QStringLiteral(" %1 %2").arg(key, QString::number(f0, 'f', 1));
        }
        std::vector<double> sorted = f0s;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        qInfo("f0 (Hz):%s; median %.1f Hz", qPrintable(report), median);
        for (std::size_t i = 0; i < f0s.size(); ++i)
            QVERIFY2(std::fabs(clips::semitones(f0s[i], median)) <= 1.5,
                     qPrintable(voiced[int(i)] + ": " + figure(f0s[i]) + " Hz"));
    }

    void heldNoiseHasNoDips_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* k : {"c", "f", "h", "s", "z"})
            QTest::newRow(k) << QString(k);
    }

    // A held fricative made of repeated segments dips where they meet: none over 3 dB.
    void heldNoiseHasNoDips()
    {
        QFETCH(QString, key);
        const double dip = clips::deepestDipDb(decoded(key));
        qInfo("%s: deepest dip %.1f dB", qPrintable(key), dip);
        QVERIFY2(dip <= 3.0, qPrintable(figure(dip)));
    }

    // x is /ks/ with a k a child hears: its burst (the loudest 10 ms of the first 60) within
    // 6 dB of the s (the median 10 ms level of the second half), or above it.
    void xHasAnAudibleK()
    {
        const MonoAudio x = decoded("x");
        const std::size_t frame = 441;
        std::vector<double> levels;
        for (std::size_t at = 0; at + frame <= x.samples.size(); at += frame) {
            double sum = 0;
            for (std::size_t i = at; i < at + frame; ++i)
                sum += double(x.samples[i]) * x.samples[i];
            levels.push_back(10 * std::log10(sum / frame + 1e-20));
        }
        QVERIFY(levels.size() > 20);
        const double burst = *std::max_element(levels.begin(), levels.begin() + 6);
        std::vector<double> s(levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
        std::nth_element(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
        const double sLevel = s[s.size() / 2];
        qInfo("x: k burst %.1f dB, s %.1f dB", burst, sLevel);
        QVERIFY2(burst >= sLevel - 6.0, qPrintable(figure(burst - sLevel)));
    }

    void pausesAreSilentAndOfTheirLength()
    {
        for (const QString& key : pauseKeys()) {
            const std::vector<float> s = test::decodeShippedClip(key);
            const double seconds = s.size() / 44100.0;
            QVERIFY(peak(s) < 0.001);
            if (key == "ms")
                QVERIFY(std::fabs(seconds - 0.2) < 0.005);
            else
                QVERIFY(seconds > 0.05 && seconds < 0.2);
        }
    }

    void theSameTableMakesTheSameFiles()
    {
        QTemporaryDir again;
        QProcess make;
        make.start(
            QStringLiteral(LJUDORA_MAKE_CLIPSET),
            {QStringLiteral(LJUDORA_SOURCE_DIR "/data/letter-sounds.tsv"), again.path() + "/b"});
        QVERIFY(make.waitForFinished(120000));
        QCOMPARE(make.exitCode(), 0);
        // ".mp3" (the full stop's pause) is a hidden file.
        const QStringList shipped =
            QDir(clipFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(shipped.size(), 78);
        QCOMPARE(QDir(again.path() + "/b").entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 shipped);
        for (const QString& name : shipped)
            QVERIFY2(fileBytes(again.path() + "/b/" + name) == fileBytes(clipFolder() + '/' + name),
                     qPrintable(name));
    }

    // Words as the player joins them: at every join both clips are silent (no step to hear as
    // a click), and the words are as long as their clips.
    void wordsJoinWithoutSteps_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("sol") << "sol" << QStringList{"s", "o", "l"};
        QTest::newRow("katt") << "katt" << QStringList{"k", "a", "t"};
        QTest::newRow("lampa") << "lampa" << QStringList{"l", "a", "m", "p", "a"};
        QTest::newRow("mamma") << "mamma" << QStringList{"m", "a", "m", "a"};
        QTest::newRow("fisk") << "fisk" << QStringList{"f", "i", "s", "k"};
    }

    void wordsJoinWithoutSteps()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, keys);
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/word.wav";
        QProcess render;
        render.setWorkingDirectory(tmp.path());
        render.start(QStringLiteral(LJUDORA_RENDER), {"--out", wav, word});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const std::vector<float> left = test::readWav(wav).channel(0);
        // The player plays at its volume; measure the joins in the clips' own scale.
        double clipPeak = 0;
        for (const QString& key : keys)
            clipPeak = std::max(
                clipPeak, std::pow(10.0, clips::samplePeakDb(test::decodeShippedClip(key)) / 20));
        const double gain = std::pow(10.0, clips::samplePeakDb(left) / 20) / clipPeak;
        const double silence = std::pow(10.0, -45 / 20.0) * gain;
        size_t at = 0;
        double loudestJoin = 0;
        for (const QString& key : keys) {
            if (at > 0) {
                const size_t from = at - 132, to = at + 132; // 3 ms either side
                QVERIFY(to <= left.size());
                double peakNear = 0;
                for (size_t i = from; i < to; ++i)
                    peakNear = std::max(peakNear, static_cast<double>(std::fabs(left[i])));
                loudestJoin = std::max(loudestJoin, peakNear / gain);
                QVERIFY2(peakNear < silence,
                         qPrintable(QStringLiteral("%1: %2 dBFS at the join before %3")
                                        .arg(word, figure(20 * std::log10(peakNear / gain)), key)));
            }
            at += test::decodeShippedClip(key).size();
        }
        QCOMPARE(left.size(), at);
        qInfo("%s lasts %.3f s; within 3 ms of a join at most %.1f dBFS (in the clips' scale; "
              "played at %.1f dB)",
              qPrintable(word), left.size() / 44100.0, 20 * std::log10(loudestJoin),
              20 * std::log10(gain));
    }

    // The render tool, end to end: keys per pass, the paper, and a file that holds exactly
    // the clips back to back.
    void renderToolSoundsOutTextsIntoAWavFile()
    {
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/out.wav";
        QProcess render;
        render.setWorkingDirectory(tmp.path()); // no clips here: the shipped set is used
        render.start(QStringLiteral(LJUDORA_RENDER), {"--out", wav, "hello world", "back"});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(render.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{"h e l o ms w o r l d", "b a k", "hello worldback"}));

        size_t expected = 0;
        for (const QString& key :
             QStringList{"h", "e", "l", "o", "ms", "w", "o", "r", "l", "d", "b", "a", "k"})
            expected += test::decodeShippedClip(key).size();
        const test::Pcm pcm = test::readWav(wav);
        QCOMPARE(pcm.rate, 44100);
        QCOMPARE(pcm.channels, 2);
        QCOMPARE(pcm.frames(), expected);
    }
};

QTEST_GUILESS_MAIN(ClipSetTest)
#include "tst_clipset.moc"
