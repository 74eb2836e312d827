// The player through a real sound server: a private PulseAudio with a null sink, recorded
// from its monitor.

#include "ClipPlayer.h"
#include "fixtures/BusyMachine.h"
#include "fixtures/ClipDir.h"
#include "fixtures/MonitorCapture.h"
#include "fixtures/PrivateSoundServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <optional>
#include <thread>

using namespace ljudora;
using namespace ljudora::test;

namespace {
constexpr auto idleTimeout = std::chrono::seconds(10);
constexpr int statusTimeoutMs = 10000;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr int rate = 44100;

// Volume 90 is a gain of one half on the player's curve.
PlayerSettings halfGain()
{
    PlayerSettings s;
    s.volume = 90;
    return s;
}

size_t loudSamples(const std::vector<float>& recorded)
{
    return static_cast<size_t>(std::count_if(recorded.begin(), recorded.end(),
                                             [](float s) { return std::fabs(s) > 0.05f; }));
}

PlayerSettings fullVolume()
{
    PlayerSettings s;
    s.volume = 100;
    return s;
}

// A tone at full level from its first sample: a lost start shows as a step.
Pcm loudStart(double frequency, size_t frames, double start = 0)
{
    return sine(frequency, start + 0.25 / frequency, frames, rate, 1, 0.5);
}

// Queues the keys once their clips are decoded: what is timed here is the output.
void queue(ClipPlayer& player, const QStringList& keys)
{
    std::vector<MediaItemPtr> items;
    for (const QString& key : keys)
        items.push_back(player.newMedia(ClipDir::clipPath(key)));
    for (const MediaItemPtr& item : items) {
        const auto* entry = dynamic_cast<const ClipEntry*>(item.get());
        QTRY_VERIFY_WITH_TIMEOUT(entry && entry->ready(), 5000);
    }
    for (const MediaItemPtr& item : items)
        player.currentPlaylist().appendItem(item);
}

std::vector<float> offlineRender(const ClipDir& clips, const QStringList& keys)
{
    ClipPlayer player(fullVolume(), OutputTarget::offline(), clips.folder());
    queue(player, keys);
    player.controls().play();
    return renderUntilIdle(player.queue());
}

// A private server whose sink is recorded all along and plays at its recorder's pace, not in
// the 2 s blocks of an idle null sink.
struct WarmServer
{
    PrivateSoundServer server;
    std::unique_ptr<MonitorCapture> capture;

    bool start()
    {
        if (!server.start())
            return false;
        capture = std::make_unique<MonitorCapture>();
        return capture->waitUntilSteady();
    }
};

// What must never be heard while a pass plays: a hole, a clip lost or cut short at its start,
// or anything that is not the offline render of the keys. How many first samples a pass loses
// (none, on a quiet machine) is bench_server's figure; here a loss counts from 10 ms on, where a
// letter's onset is heard cut.
QString heardWhole(MonitorCapture& capture, ClipPlayer& player, const ClipDir& clips,
                   const QStringList& keys, std::chrono::milliseconds longest = 5s)
{
    const std::vector<float> expected = offlineRender(clips, keys);
    queue(player, keys);
    const auto start = Clock::now();
    player.controls().play();
    player.waitUntilIdle(longest + 10s);
    capture.waitUntilRecorded(Clock::now() + 500ms);
    const std::vector<float> recorded = capture.samples();
    const size_t from = capture.indexAt(start);
    // Not heard within a second is a lost pass, however busy the machine.
    const auto at = locate(recorded, expected, from, from + rate);
    if (!at)
        return QStringLiteral("not heard within 1 s");
    // A stop's burst lasts 5 to 20 ms: 2 ms of it lost is heard.
    const size_t lost = lostAtStart(recorded, expected, *at);
    if (lost >= rate / 500)
        return QStringLiteral("first %1 samples lost").arg(lost);
    const auto holes = silentRuns(recorded, *at + lost, *at + expected.size(), rate / 500);
    if (!holes.empty())
        return QStringLiteral("%1 holes, the first at %2 s, %3 ms")
            .arg(holes.size())
            .arg((holes[0].first - *at) / double(rate))
            .arg(holes[0].second * 1000.0 / rate);
    const std::vector<float> rest(expected.begin() + static_cast<std::ptrdiff_t>(lost),
                                  expected.end());
    if (const auto differs = firstDifference(recorded, rest, *at + lost))
        return QStringLiteral("differs from the render at %1 s")
            .arg((*differs - *at) / double(rate));
    return {};
}

// Plays a long loud tone on a new player, cuts it by `command` after half a second, and says
// what was wrong with what the server played after the cut.
QString cutOnce(MonitorCapture& capture, const ClipDir& clips, const QString& command)
{
    ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
    if (!QTest::qWaitFor([&] { return player.status().outputAvailable; }, statusTimeoutMs))
        return QStringLiteral("no output");
    queue(player, {"long"});
    player.controls().play();
    std::this_thread::sleep_for(500ms);
    const auto at = Clock::now();
    if (command == "clear")
        player.currentPlaylist().clear();
    else if (command == "stop")
        player.stop();
    else
        player.pause();
    capture.waitUntilRecorded(Clock::now() + 600ms);
    const std::vector<float> recorded = capture.samples();
    const size_t from = capture.indexAt(at);
    const size_t end = endOfSound(recorded, from, capture.indexAt(at + 550ms), 1e-3f);
    // A cut still heard after 150 ms is one a child hears as ignored; how soon it is silent
    // (about 45 ms: what the server holds, then the fade) is bench_server's figure, against its
    // goal.
    const double heardMs = (static_cast<double>(end) - from) * 1000 / rate;
    if (heardMs >= 150)
        return QStringLiteral("%1 ms heard after the %2").arg(heardMs).arg(command);
    // It fades out: the 330 Hz tone at 0.5 moves by at most 0.024 from one sample to the next, a
    // cut that lost its fade at the server jumps by up to 0.5, a click. A fade cut short shows
    // smaller steps (0.08 for a sixth of it lost); bench_server counts every
    // step over 0.05, this fails on a click.
    const float jump = largestStep(recorded, from, end + 2);
    if (jump >= 0.2f)
        return QStringLiteral("a step of %1 at the %2").arg(jump).arg(command);
    return {};
}
} // namespace

class SoundServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WarmServer> warm_;
    // One warmed server for the tests that time what the server plays.
    WarmServer* warm()
    {
        if (!warm_) {
            warm_ = std::make_unique<WarmServer>();
            if (!warm_->start())
                warm_.reset();
        }
        if (warm_)
            qputenv("PULSE_SERVER", ("unix:" + warm_->server.socketPath()).toUtf8());
        return warm_.get();
    }

    void playOnce(ClipPlayer& player, const QStringList& keys)
    {
        for (const QString& key : keys)
            player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath(key)));
        player.controls().play();
    }

    // Plays the keys while the server's sink is recorded; the loud samples heard.
    size_t loudWhilePlaying(PrivateSoundServer& server, ClipPlayer& player, const QStringList& keys)
    {
        if (!server.startRecording())
            return 0;
        QTest::qWait(200);
        playOnce(player, keys);
        player.waitUntilIdle(idleTimeout);
        QTest::qWait(300);
        return loudSamples(server.stopRecording());
    }

private slots:
    void initTestCase()
    {
        if (!PrivateSoundServer::available())
            QSKIP("pulseaudio and parec are needed");
    }

    void queuedClipsAreHeardAtTheServer()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        ClipDir clips;
        clips.addTone("a", 440, 22050);
        clips.addTone("b", 660, 22050);
        ClipPlayer player(halfGain(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);

        // A 0.25 amplitude sine (gain 0.5) is above 0.05 for about 87 % of its samples.
        const size_t loud = loudWhilePlaying(server, player, {"a", "b"});
        QVERIFY2(loud > 44100 * 0.8 && loud < 44100 * 0.95, qPrintable(QString::number(loud)));
    }

    // The sink mixes only a step ahead even where our stream is alone on it: what the sink
    // holds is heard before any cut. (The warmed server's
    // recorder keeps the sink at that pace anyway, which hides a stream asking for more.)
    void aStreamAloneKeepsItsSinkAStepAhead()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        ClipDir clips;
        clips.addTone("long", 330, rate * 3);
        ClipPlayer player(halfGain(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);
        queue(player, {"long"});
        player.controls().play();
        QTest::qWait(500);

        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
        QVERIFY(pactl.waitForFinished(5000));
        const QString listing = QString::fromUtf8(pactl.readAllStandardOutput());
        const QRegularExpressionMatch configured =
            QRegularExpression(QStringLiteral("Latency: \\d+ usec, configured (\\d+) usec"))
                .match(listing);
        QVERIFY2(configured.hasMatch(), qPrintable(listing));
        const int usec = configured.captured(1).toInt();
        if (usec == 0) // PipeWire reports none; there the stream's node.latency shows it
            QSKIP("the server does not report its sink's configured latency");
        QVERIFY2(usec <= 20000, qPrintable(QStringLiteral("the sink mixes %1 us ahead").arg(usec)));
        player.stop();
    }

    // Every pass, however the stream stands when it starts, is heard as rendered offline: its
    // first clip from its start, no gap, nothing changed.
    void everyPassIsHeardExactlyAsRendered()
    {
        WarmServer* warm = this->warm();
        QVERIFY(warm);
        ClipDir clips;
        clips.addMp3("a", loudStart(440, 4410));
        clips.addMp3("b", loudStart(660, 6000));
        clips.addMp3("long", loudStart(330, rate * 2));
        // A clip that starts quiet must still lose none of its tone.
        clips.addMp3("hushed", afterSilence(loudStart(550, 4410), 7));
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);

        QString fault = heardWhole(*warm->capture, player, clips, {"a", "b", "a"});
        QVERIFY2(fault.isEmpty(), qPrintable("fresh stream: " + fault));
        std::this_thread::sleep_for(300ms); // ran out; the stream still runs
        fault = heardWhole(*warm->capture, player, clips, {"b", "a"});
        QVERIFY2(fault.isEmpty(), qPrintable("after a run-out: " + fault));
        std::this_thread::sleep_for(2s); // idle: the stream is corked
        fault = heardWhole(*warm->capture, player, clips, {"a", "b"});
        QVERIFY2(fault.isEmpty(), qPrintable("after an idle spell: " + fault));
        // A first clip that starts quiet, in both ways a pass starts.
        std::this_thread::sleep_for(300ms);
        fault = heardWhole(*warm->capture, player, clips, {"hushed", "a"});
        QVERIFY2(fault.isEmpty(), qPrintable("quiet start after a run-out: " + fault));
        std::this_thread::sleep_for(2s);
        fault = heardWhole(*warm->capture, player, clips, {"hushed", "b"});
        QVERIFY2(fault.isEmpty(), qPrintable("quiet start after an idle spell: " + fault));
    }

    // A clear, stop or pause is heard soon and without a click. (The fade's shape is compared
    // sample for sample offline, in tst_player.)
    void clearStopAndPauseAreHeardAtOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("busy");
        for (const char* command : {"clear", "stop", "pause"}) {
            QTest::newRow(command) << command << false;
            QTest::addRow("%s, busy", command) << command << true;
        }
    }

    // Each cut is the first of a fresh stream, which knows nothing yet of how the sink mixes;
    // on a busy machine a cut that started inside what the sink mixes next lost its fade.
    void clearStopAndPauseAreHeardAtOnce()
    {
        QFETCH(QString, command);
        QFETCH(bool, busy);
        WarmServer* warm = this->warm();
        QVERIFY(warm);
        ClipDir clips;
        clips.addMp3("long", loudStart(330, rate * 3));
        std::optional<BusyMachine> load;
        if (busy)
            load.emplace(2);
        for (int attempt = 1; attempt <= (busy ? 5 : 1); ++attempt) {
            const QString fault = cutOnce(*warm->capture, clips, command);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("cut %1: %2").arg(attempt).arg(fault)));
        }
    }

    // What the window is told follows what the server plays, within what it holds: the second
    // clip is the item sounding once it is heard, the pass has
    // stopped once the tail of the last clip is, and only then is the player idle.
    void whatIsShownFollowsWhatIsHeard()
    {
        WarmServer* warm = this->warm();
        QVERIFY(warm);
        ClipDir clips;
        clips.addMp3("a", loudStart(440, rate / 2));
        clips.addMp3("b", loudStart(660, rate / 2));
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);
        const std::vector<float> expected = offlineRender(clips, {"a", "b"});
        const size_t aFrames = clips.decoded("a").size();
        MonitorCapture& capture = *warm->capture;
        // Where the pass started at the sink, and when each part of it was heard.
        const auto heardTimes = [&](Clock::time_point start) {
            capture.waitUntilRecorded(Clock::now() + 500ms);
            const std::vector<float> recorded = capture.samples();
            const size_t from = capture.indexAt(start);
            const auto at = locate(recorded, expected, from, from + rate / 2);
            return at ? std::pair{capture.timeOf(*at + aFrames),
                                  capture.timeOf(*at + expected.size())}
                      : std::pair{Clock::time_point{}, Clock::time_point{}};
        };
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };

        Clock::time_point secondShown{}, stoppedShown{};
        connect(&player, &ClipPlayer::currentItemChanged, this, [&](int item) {
            if (item == 1 && secondShown == Clock::time_point{})
                secondShown = Clock::now();
            if (item == -1 && secondShown != Clock::time_point{})
                stoppedShown = Clock::now();
        });
        queue(player, {"a", "b"});
        auto start = Clock::now();
        player.controls().play();
        QTRY_VERIFY_WITH_TIMEOUT(stoppedShown != Clock::time_point{}, 5000);
        QCOMPARE(player.status().activity, PlaybackStatus::Activity::Stopped);
        auto [secondHeard, tailHeard] = heardTimes(start);
        QVERIFY2(secondHeard != Clock::time_point{}, "not heard");
        // The status follows what was rendered, at most 40 ms ahead of the ear; late is bounded
        // loosely, for sanitizer builds on busy cores.
        const double secondLag = ms(secondShown - secondHeard);
        const double stoppedLag = ms(stoppedShown - tailHeard);
        QVERIFY2(secondLag > -150 && secondLag < 400,
                 qPrintable(QStringLiteral("second clip shown %1 ms after heard").arg(secondLag)));
        QVERIFY2(stoppedLag > -150 && stoppedLag < 400,
                 qPrintable(QStringLiteral("stop shown %1 ms after heard").arg(stoppedLag)));

        std::this_thread::sleep_for(2s); // idle again: the stream is corked
        queue(player, {"a", "b"});
        start = Clock::now();
        player.controls().play();
        QVERIFY(player.waitUntilIdle(idleTimeout));
        const auto idleAt = Clock::now();
        tailHeard = heardTimes(start).second;
        QVERIFY2(tailHeard != Clock::time_point{}, "not heard");
        const double idleLag = ms(idleAt - tailHeard);
        qInfo("second clip shown %+.1f ms, stop shown %+.1f ms, idle %+.1f ms after heard",
              secondLag, stoppedLag, idleLag);
        QVERIFY2(idleLag > -150 && idleLag < 1500,
                 qPrintable(QStringLiteral("idle %1 ms after the tail was heard").arg(idleLag)));
    }

    // A pass while every core is busy and a disk writer runs comes through without a dropout.
    void aLongPassUnderLoadHasNoDropout()
    {
        WarmServer* warm = this->warm();
        QVERIFY(warm);
        ClipDir clips;
        QStringList keys;
        for (int i = 0; i < 8; ++i)
            clips.addMp3(QStringLiteral("t%1").arg(i), sine(220 + 55 * i, 0, rate / 4, rate, 1));
        for (int i = 0; i < 24; ++i)
            keys << QStringLiteral("t%1").arg(i % 8);
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);

        QString fault;
        {
            BusyMachine load(2);
            fault = heardWhole(*warm->capture, player, clips, keys, 6s);
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void soundStartsOnceAServerAppearsAfterStartUp()
    {
        warm_.reset();
        PrivateSoundServer server; // not started yet
        ClipDir clips;
        clips.addTone("a", 440, 22050);
        ClipPlayer player(halfGain(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(!player.status().outputAvailable, statusTimeoutMs);
        playOnce(player, {"a"});
        QVERIFY(player.waitUntilIdle(idleTimeout));

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);
        const size_t loud = loudWhilePlaying(server, player, {"a"});
        QVERIFY2(loud > 22050 * 0.8 && loud < 22050 * 0.95, qPrintable(QString::number(loud)));
    }

    void aServerThatStopsAnsweringIsNoSoundOut()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        ClipDir clips;
        clips.addTone("a", 440, 44100 * 4);
        ClipPlayer player(halfGain(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);

        playOnce(player, {"a"});
        QTRY_COMPARE_WITH_TIMEOUT(player.status().text(), QStringLiteral("Spelar: a"),
                                  statusTimeoutMs);
        server.freeze(); // its socket stays open: nothing but its silence tells
        auto thaw = qScopeGuard([&] { server.thaw(); });
        QTRY_COMPARE_WITH_TIMEOUT(player.status().text(), QStringLiteral("Inget ljud ut"),
                                  statusTimeoutMs);
        server.thaw();
        thaw.dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);
        QVERIFY(player.waitUntilIdle(idleTimeout));
    }

    void soundComesBackAfterTheServerRestarts()
    {
        PrivateSoundServer server;
        QVERIFY(server.start());
        ClipDir clips;
        clips.addTone("a", 440, 44100 * 3);
        clips.addTone("b", 660, 22050);
        ClipPlayer player(halfGain(), OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);

        playOnce(player, {"a"});
        QTest::qWait(300);
        server.kill(); // during playback
        QTRY_VERIFY_WITH_TIMEOUT(!player.status().outputAvailable, statusTimeoutMs);
        QCOMPARE(player.status().text(), QStringLiteral("Inget ljud ut"));
        playOnce(player, {"b"}); // goes on working without sound
        QVERIFY(player.waitUntilIdle(idleTimeout));

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(player.status().outputAvailable, statusTimeoutMs);
        const size_t loud = loudWhilePlaying(server, player, {"b"});
        // Only the new pass is heard, not what was queued while the server was away.
        QVERIFY2(loud > 22050 * 0.8 && loud < 22050 * 0.95, qPrintable(QString::number(loud)));
    }
};

QTEST_GUILESS_MAIN(SoundServerTest)
#include "tst_soundserver.moc"
