// Capture from the default input through a private PulseAudio server whose null sink monitor
// is the default source: what plays into the sink is what the capture records.

#include "PulseCapture.h"
#include "UniqueFd.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/PrivateSoundServer.h"
#include "support/SinkPlayback.h"
#include "support/SwedishTestMain.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

using namespace ljudora;
using namespace ljudora::test;

namespace {

struct Loud
{
    size_t first = 0;
    size_t count = 0;
};

// The samples above `threshold`: where the first is and how many there are.
Loud loudPart(const std::vector<float>& samples, float threshold = 0.1f)
{
    Loud loud;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold) {
            if (loud.count++ == 0)
                loud.first = i;
        }
    }
    return loud;
}

// Frequency from the upward zero crossings between `from` and `to`.
double frequency(const std::vector<float>& s, size_t from, size_t to, int rate)
{
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(rate) / (last - first);
}

float peak(const std::vector<float>& s)
{
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

} // namespace

class CaptureTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateSoundServer> server_;
    QTemporaryDir tmp_;
    QString tone_ = tmp_.path() + "/tone.wav";

    bool startServer()
    {
        server_ = std::make_unique<PrivateSoundServer>();
        // A recorder kept running holds the null sink at a low latency (it idles in 2 s blocks
        // otherwise), so what is played is heard at once.
        return server_->start() && server_->startRecording();
    }

private slots:
    void initTestCase()
    {
        if (!PrivateSoundServer::available())
            QSKIP("pulseaudio and parec are needed");
        // 0.8 s of 440 Hz at half scale, faded in and out over 20 ms: an abrupt start would
        // ring above half scale in the server's resampler.
        Pcm tone = sine(440, 0, 35280, 44100, 1, 0.5);
        const size_t fade = 882;
        for (size_t i = 0; i < fade; ++i) {
            const float g = 0.5f - 0.5f * std::cos(float(M_PI) * float(i) / fade);
            tone.samples[i] *= g;
            tone.samples[tone.samples.size() - 1 - i] *= g;
        }
        writeWav(tone_, tone);
    }

    void init() { QVERIFY(startServer()); }

    void cleanup() { server_.reset(); }

    void recordsWhatPlaysIntoTheDefaultSource()
    {
        QTest::qWait(2100); // the monitor's recorder has run long enough
        PulseCapture capture(10.0);
        QSignalSpy levels(&capture, &PulseCapture::levelChanged);
        capture.start();
        QVERIFY(capture.active());
        QTest::qWait(300);
        QVERIFY(playIntoSink(tone_));
        QTest::qWait(300);
        const std::vector<float> take = capture.stop();
        QVERIFY(!capture.active());

        // The tone, at the capture's rate and level: 0.8 s of it, within a little of the
        // start/stop losses the server allows.
        const Loud loud = loudPart(take);
        QVERIFY2(loud.count > 0.75 * 0.8 * PulseCapture::sampleRate * 0.87,
                 qPrintable(QString::number(loud.count)));
        const double hz = frequency(take, loud.first, loud.first + PulseCapture::sampleRate / 2,
                                    PulseCapture::sampleRate);
        QVERIFY2(std::fabs(hz - 440) < 2, qPrintable(QString::number(hz)));
        QVERIFY2(std::fabs(peak(take) - 0.5f) < 0.03f, qPrintable(QString::number(peak(take))));
        // Silence before it: the capture started before the sound did.
        QVERIFY(loud.first > PulseCapture::sampleRate / 10);

        // The meter followed: quiet, then the tone's peak, many times a second.
        QVERIFY(levels.size() > 25);
        float loudest = 0, quietest = 1;
        for (const auto& args : levels) {
            loudest = std::max(loudest, args.at(0).toFloat());
            quietest = std::min(quietest, args.at(0).toFloat());
        }
        QVERIFY2(std::fabs(loudest - 0.5f) < 0.03f, qPrintable(QString::number(loudest)));
        QCOMPARE(quietest, 0.0f);
    }

    void stopsByItselfAtTheLimit()
    {
        PulseCapture capture(0.5);
        QSignalSpy limit(&capture, &PulseCapture::limitReached);
        capture.start();
        QVERIFY(limit.wait(5000));
        QTest::qWait(200); // nothing is added after the limit
        QCOMPARE(capture.stop().size(), size_t(PulseCapture::sampleRate / 2));
    }

    // A take that cannot start says why, plainly, and leaves nothing running.
    void noInputIsAPlainError()
    {
        QVERIFY(removeSink());
        PulseCapture capture(10.0);
        QSignalSpy failed(&capture, &PulseCapture::failedToStart);
        capture.start();
        QVERIFY(failed.wait(5000));
        QVERIFY2(failed.first().at(0).toString().contains(QStringLiteral("Ingen mikrofon")),
                 qPrintable(failed.first().at(0).toString()));
        QVERIFY(!capture.active());
        QVERIFY(capture.stop().empty());
    }

    void noServerIsAPlainError()
    {
        server_.reset();
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(tmp_.path()) + "/no-server");
        auto unset = qScopeGuard([] { qunsetenv("PULSE_SERVER"); });
        PulseCapture capture(10.0);
        QSignalSpy failed(&capture, &PulseCapture::failedToStart);
        capture.start();
        QVERIFY(failed.wait(5000));
        QVERIFY2(failed.first().at(0).toString().contains(QStringLiteral("ljudserver")),
                 qPrintable(failed.first().at(0).toString()));
        QVERIFY(!capture.active());
    }

    // A server that takes the connection and never answers: the thread that started the take
    // goes on at once, and after a second the take says the server does not answer.
    void aServerThatNeverAnswersIsSaidWithinASecond()
    {
        server_.reset();
        const QByteArray path = QFile::encodeName(tmp_.path()) + "/silent-server";
        UniqueFd silent(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        QVERIFY(silent &&
                ::bind(silent.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(silent.get(), 4) == 0); // connections wait, never accepted
        qputenv("PULSE_SERVER", "unix:" + path);
        auto unset = qScopeGuard([] { qunsetenv("PULSE_SERVER"); });
        PulseCapture capture(10.0);
        QSignalSpy failed(&capture, &PulseCapture::failedToStart);
        QElapsedTimer clock;
        clock.start();
        capture.start();
        QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(capture.active());
        // The event loop runs all the while: a 20 ms timer is never held up for long.
        qint64 longestGap = 0, last = clock.elapsed();
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        beat.start(20);
        QVERIFY(failed.wait(5000));
        const qint64 saidAfter = clock.elapsed();
        QVERIFY2(saidAfter >= 900 && saidAfter < 3000, qPrintable(QString::number(saidAfter)));
        QVERIFY2(longestGap < 300, qPrintable(QString::number(longestGap)));
        QVERIFY2(
            failed.first().at(0).toString().contains(QStringLiteral("Ljudservern svarar inte")),
            qPrintable(failed.first().at(0).toString()));
        QVERIFY(!capture.active());
    }

    void anInputThatVanishesEndsTheTake()
    {
        PulseCapture capture(10.0);
        QSignalSpy lost(&capture, &PulseCapture::lost);
        capture.start();
        QTest::qWait(300);
        QVERIFY(removeSink());
        QVERIFY(lost.wait(5000));
        QVERIFY2(lost.first().at(0).toString().contains(QStringLiteral("f\u00f6rsvann")),
                 qPrintable(lost.first().at(0).toString()));
        capture.stop();
        // A new take finds nothing to record from.
        QSignalSpy failed(&capture, &PulseCapture::failedToStart);
        capture.start();
        QVERIFY(failed.wait(5000));
    }

    void aServerThatDiesEndsTheTake()
    {
        PulseCapture capture(10.0);
        QSignalSpy lost(&capture, &PulseCapture::lost);
        capture.start();
        QTest::qWait(200);
        server_->kill();
        QVERIFY(lost.wait(5000));
        capture.stop();
    }
};

LJUDORA_SWEDISH_TEST_MAIN(QCoreApplication, CaptureTest)
#include "tst_capture.moc"
