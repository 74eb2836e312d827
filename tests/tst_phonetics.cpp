// The phonetic measures of src/clips/ on sounds made to order, whose answers are known: pitch,
// a stop's release and voicing, dips, and holding a noise without a dip. (Formants are checked
// on the shipped vowels in tst_clipset: they measure within 20 Hz of Praat's Burg figures.
// On a pulse train through resonators Burg's LPC, Praat's as ours, misplaces F1 or adds a
// broad pole, so such a vowel is no fair reference.)

#include "Measure.h"
#include "Pitch.h"
#include "Shaping.h"
#include "StopTiming.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <random>

using namespace ljudora::clips;

namespace {

constexpr int rate = 44100;

std::size_t samplesOf(double ms)
{
    return static_cast<std::size_t>(ms * rate / 1000);
}

// A pulse train at f0 through a cascade of two-pole resonators
// (frequency, bandwidth): a vowel with known formants.
std::vector<float> vowel(double f0, double ms,
                         std::initializer_list<std::pair<double, double>> formants)
{
    std::vector<double> x(samplesOf(ms), 0.0);
    const double period = rate / f0;
    for (double t = 0; t < static_cast<double>(x.size()); t += period)
        x[static_cast<std::size_t>(t)] = 1.0;
    for (const auto& [f, bw] : formants) {
        const double r = std::exp(-std::numbers::pi * bw / rate);
        const double a1 = 2 * r * std::cos(2 * std::numbers::pi * f / rate), a2 = -r * r;
        double y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = (1 - r) * v + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<float>(0.5 * x[i] / peak);
    return out;
}

std::vector<float> noise(double ms, double amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    std::vector<float> s(samplesOf(ms));
    for (float& v : s)
        v = static_cast<float>(uniform(random));
    return s;
}

std::vector<float> silence(double ms)
{
    return std::vector<float>(samplesOf(ms), 0.0f);
}

MonoAudio joined(std::initializer_list<std::vector<float>> parts)
{
    MonoAudio audio;
    for (const auto& p : parts)
        audio.samples.insert(audio.samples.end(), p.begin(), p.end());
    return audio;
}

} // namespace

class PhoneticsTest : public QObject
{
    Q_OBJECT

private slots:
    void pitchOfAPulseTrainAndNoneInNoise_data()
    {
        QTest::addColumn<double>("f0");
        QTest::newRow("100 Hz") << 100.0;
        QTest::newRow("134 Hz") << 134.0;
        QTest::newRow("220 Hz") << 220.0;
    }

    void pitchOfAPulseTrainAndNoneInNoise()
    {
        QFETCH(double, f0);
        const double measured = medianF0(joined({vowel(f0, 400, {{500, 80}, {1500, 100}})}));
        QVERIFY2(std::fabs(semitones(measured, f0)) < 0.2, qPrintable(QString::number(measured)));
        QCOMPARE(medianF0(joined({noise(400, 0.3, 1)})), 0.0);
    }

    void releaseAndVoicingOfStops_data()
    {
        QTest::addColumn<double>("prevoiceMs");
        QTest::addColumn<double>("vowelMs");
        QTest::newRow("k with 60 ms of vowel") << 0.0 << 60.0;
        QTest::newRow("k with 15 ms of vowel") << 0.0 << 15.0;
        QTest::newRow("g prevoiced, 15 ms of vowel") << 60.0 << 15.0;
        QTest::newRow("g prevoiced, 80 ms of vowel") << 60.0 << 80.0;
    }

    // A burst of 10 ms and 40 ms of aspiration, after prevoicing (a quiet low hum) or silence,
    // then a vowel: the release where the burst starts, the voice counted on its side.
    void releaseAndVoicingOfStops()
    {
        QFETCH(double, prevoiceMs);
        QFETCH(double, vowelMs);
        std::vector<float> prevoice = vowel(120, prevoiceMs, {{250, 100}});
        for (float& v : prevoice)
            v *= 0.3f;
        const MonoAudio stop = joined({silence(5), prevoice, noise(10, 0.6, 2), noise(40, 0.1, 3),
                                       vowel(134, vowelMs, {{500, 80}, {1500, 100}}), silence(5)});
        const StopTiming t = stopTiming(stop);
        qInfo("release %.0f ms, voiced %.0f ms before, %.0f ms after", t.releaseMs,
              t.voicedBeforeReleaseMs, t.voicedAfterReleaseMs);
        QVERIFY(std::fabs(t.releaseMs - (5 + prevoiceMs)) <= 3);
        // The tracker's 24 ms window blurs the voice's edges: next to silence by up to half a
        // window, next to the burst's noise by up to a whole one.
        QVERIFY(std::fabs(t.voicedAfterReleaseMs - vowelMs) <= 12);
        QVERIFY(std::fabs(t.voicedBeforeReleaseMs - prevoiceMs) <= 36);
        QVERIFY(prevoiceMs > 0 ? t.voicedBeforeReleaseMs >= 10 : t.voicedBeforeReleaseMs == 0);
    }

    // A held noise whose level drops 6 dB for 40 ms shows a 6 dB dip; held steady (holdTo() on
    // a short noise) it shows hardly any.
    void dipsAndHolding()
    {
        std::vector<float> low = noise(40, 0.15, 5);
        const MonoAudio dipped = joined({noise(150, 0.3, 4), low, noise(150, 0.3, 6)});
        QVERIFY(std::fabs(deepestDipDb(dipped) - 6.0) < 1.5);

        MonoAudio held = joined({noise(150, 0.3, 7)});
        holdTo(held, 0.5);
        QVERIFY(held.seconds() >= 0.5 && held.seconds() < 0.6);
        QVERIFY2(deepestDipDb(held) < 1.5, qPrintable(QString::number(deepestDipDb(held))));
        QVERIFY(frameLevelRangeDb(held) < 2.5);
    }
};

QTEST_GUILESS_MAIN(PhoneticsTest)
#include "tst_phonetics.moc"
