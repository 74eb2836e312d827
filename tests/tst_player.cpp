/*
 * Tests the clip player by playing small generated clips and comparing what comes out with the
 * expected samples, often bit for bit. Many tests use the offline output, where nothing sounds by
 * itself: clips are made, their paths queued, play() called, and the test then pulls the sound out
 * of the player's queue. Others write a WAV file, where an output thread does the pulling, so the
 * test waits for the player to go idle before it looks. The rest check the parts around the
 * player: the decoded clip cache, the rules for clip paths and links, and the render tool, run as
 * a separate process.
 */
#include "ClipLibrary.h"
#include "ClipPlayer.h"
#include "Error.h"
#include "fixtures/ClipDir.h"

#include <QProcess>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ljudora;
using namespace ljudora::test;

using SettingsChange = std::function<void(PlayerSettings&)>;
// Registers the function type with Qt's meta-type system so that it can be a column of a test
// table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SettingsChange)

namespace {
// Volume 100 is a gain of exactly 1, so rendered samples can be compared with the decoded ones by
// ==. With the start values the gain is that of volume 50.
PlayerSettings fullVolume()
{
    PlayerSettings s;
    s.volume = 100;
    return s;
}

// The largest difference over the length both have in common. Surplus samples in the longer one go
// unnoticed and two empty ones give 0, so a caller that cares must compare the sizes first.
double maxAbsDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
    return worst;
}
} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without it, which
// then runs once per row. The tests share no members. The class is also the context object of the
// signal connections, so its thread is the one the signals must arrive on.
class PlayerTest : public QObject
{
    Q_OBJECT

    // An offline player on a fresh clip folder, and a way to queue keys as the talk pass does.
    struct Fixture
    {
        // Declared before the player because the player is built from clips.folder(). Members are
        // destroyed in reverse order, so the player is also gone before the clips are.
        ClipDir clips;
        ClipPlayer player{fullVolume(), OutputTarget::offline(), clips.folder()};

        // Appends only; nothing sounds before play(). A key without a file is queued as well and
        // is skipped when its turn comes.
        void queue(const QStringList& keys)
        {
            for (const QString& key : keys)
                player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath(key)));
        }
        // Gives only what was not yet rendered, so successive calls continue each other. The
        // result is empty when nothing is playing, which tests use to show silence.
        std::vector<float> render() { return renderUntilIdle(player.queue()); }
    };

private slots:
    // A continuous tone cut into clips must come out as the same continuous tone: the encoder
    // delay and padding trimmed, nothing inserted, other rates and channel counts resampled.
    void toneCutIntoClipsJoinsWithoutGap_data()
    {
        QTest::addColumn<int>("middleRate");
        QTest::addColumn<int>("middleChannels");
        QTest::addColumn<int>("middleKbps");
        QTest::newRow("all 44.1 kHz mono") << 44100 << 1 << 128;
        QTest::newRow("middle clip stereo") << 44100 << 2 << 128;
        // The one row where the lengths do not divide evenly: 7001 frames at 44.1 kHz are 3500.5
        // at 22.05 kHz, rounded to 3501, which come back as 7002.
        QTest::newRow("middle clip 22.05 kHz stereo") << 22050 << 2 << 64;
    }

    void toneCutIntoClipsJoinsWithoutGap()
    {
        QFETCH(int, middleRate);
        QFETCH(int, middleChannels);
        QFETCH(int, middleKbps);
        const double f = 440;
        const size_t first = 11025, middle = 7001, last = 13333; // frames at 44.1 kHz
        // Start times in seconds, so that each clip takes up the phase where the one before ended.
        // t1 is 0.25 s, 110 whole periods, but the middle clip lasts about 69.85 periods, so the
        // third clip starts in the middle of one.
        const double t1 = first / 44100.0, t2 = t1 + middle / 44100.0;
        const auto middleFrames = static_cast<size_t>(std::lround(middle * middleRate / 44100.0));

        Fixture fx;
        fx.clips.addMp3("t1", sine(f, 0, first, 44100, 1));
        fx.clips.addMp3("t2", sine(f, t1, middleFrames, middleRate, middleChannels), middleKbps);
        fx.clips.addMp3("t3", sine(f, t2, last, 44100, 1));
        fx.queue({"t1", "t2", "t3"});
        fx.player.controls().play();
        const std::vector<float> heard = fx.render();

        // Worked out from the rounded frame count, not from middle itself. In the 22.05 kHz row
        // the last clip therefore starts one frame later than its phase says. One frame moves a
        // 440 Hz sine of amplitude 1 by at most 0.063, which stays below the limit of 0.1.
        const auto middleAtOutputRate =
            static_cast<size_t>(std::lround(middleFrames * 44100.0 / middleRate));
        // An exact count, so a single frame of encoder delay left in, or one trimmed too many,
        // fails here. Only after this may maxAbsDifference() be relied on, since it ignores
        // surplus samples.
        QCOMPARE(heard.size(), first + middleAtOutputRate + last);
        const Pcm expected = sine(f, 0, heard.size(), 44100, 1);
        // Lossy coding leaves small errors; a gap or a shifted clip leaves errors near 1.
        QVERIFY2(maxAbsDifference(heard, expected.samples) < 0.1,
                 qPrintable(QString::number(maxAbsDifference(heard, expected.samples))));
        // Looks at 32 frames on either side of each join, for the first one frames 10993 to 11056,
        // so a failure here points at the joining and not at the coding.
        for (size_t join : {first, first + middleAtOutputRate}) {
            for (size_t i = join - 32; i < join + 32; ++i)
                QVERIFY(std::fabs(heard[i] - expected.samples[i]) < 0.1);
        }
    }

    // Played items stay in the queue, and play() goes on behind them. The second round must give a
    // and b once more, from their new items, and not the first three again.
    void playStartsFromTheFirstItemNotYetPlayed()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 3000);
        fx.clips.addTone("b", 500, 4000);
        fx.clips.addTone("c", 700, 5000);
        const auto a = fx.clips.decoded("a"), b = fx.clips.decoded("b"), c = fx.clips.decoded("c");

        fx.queue({"a", "b", "c"});
        fx.player.controls().play();
        // Exact equality holds because the gain is 1 and the clips are already at the output rate;
        // any resampling or scaling on the way would break it.
        QVERIFY(fx.render() == concat({a, b, c}));

        fx.queue({"a", "b"});
        QVERIFY(fx.render().empty()); // appended after the end: nothing until play()
        fx.player.controls().play();
        QVERIFY(fx.render() == concat({a, b}));
        // Three items from the first round and two from the second: playing removes none.
        QCOMPARE(fx.player.queue().size(), size_t(5));
    }

    void itemsAppendedWhilePlayingFollowWithoutGap()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 6000);
        fx.clips.addTone("b", 500, 4000);
        const auto a = fx.clips.decoded("a"), b = fx.clips.decoded("b");

        fx.queue({"a"});
        fx.player.controls().play();
        // The second argument bounds the rendering, so that a, 6000 frames long, is still sounding
        // when b is appended.
        std::vector<float> heard = renderUntilIdle(fx.player.queue(), 2048);
        fx.queue({"b"});
        // A play() during playback must neither start a again nor leave a seam, which the exact
        // comparison below would show.
        fx.player.controls().play();
        const auto rest = fx.render();
        heard.insert(heard.end(), rest.begin(), rest.end());
        QVERIFY(heard == concat({a, b}));
    }

    void unplayableClipsAreSkippedAndTheQueueGoesOn()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 3000);
        fx.clips.addTone("b", 500, 4000);
        // A fixed pattern, so that each run sees the same bytes: 13, then 7932 % 251 = 151, and so
        // on. The remainders end at 250, so the byte 0xFF, with which an MPEG audio frame header
        // begins, never occurs.
        QByteArray garbage(20000, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
        fx.clips.addBytes("garbage", garbage);
        fx.clips.addBytes("empty", {});
        QFile mp3(fx.clips.fileFor("a"));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        // The start of a real MP3, so the file begins like a playable clip and then breaks off.
        fx.clips.addBytes("truncated", mp3.read(300));
        fx.clips.addFolder("folder");
        fx.clips.addFifo("fifo"); // opening it for reading would block without O_NONBLOCK
        // Sound that is well formed but is not MP3, stored under a clip's name: the content
        // decides, not the name.
        const QString wav = fx.clips.base() + "/tone.wav";
        writeWav(wav, sine(440, 0, 44100, 44100, 1));
        QFile wavFile(wav);
        QVERIFY(wavFile.open(QIODevice::ReadOnly));
        fx.clips.addBytes("wav", wavFile.readAll());
        QFile huge(fx.clips.fileFor("huge"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Gives the file its size of 50 MB without writing the data, so the test stays quick.
        QVERIFY(huge.resize(50ll * 1024 * 1024));
        huge.close();

        // Eight unplayable items stand between two good ones. The fifo comes last of them because
        // the status names the clip skipped most recently, which is checked below.
        fx.queue({"a", "missing", "garbage", "empty", "truncated", "folder", "wav", "huge", "fifo",
                  "b"});
        fx.player.controls().play();
        // The good clips follow each other directly: a skipped item leaves no silence in its
        // place.
        QVERIFY(fx.render() == concat({fx.clips.decoded("a"), fx.clips.decoded("b")}));
        QCOMPARE(fx.player.status().skippedClip, ClipDir::clipPath("fifo"));
        QVERIFY(fx.player.status().text().contains("fifo"));
    }

    void clearDuringPlaybackFadesOutTheSoundingClipAndEmptiesTheQueue()
    {
        Fixture fx;
        // Long enough that, when the queue is cleared, more of the clip remains than the fade
        // takes.
        fx.clips.addTone("a", 300, 20000);
        fx.clips.addTone("b", 500, 4000);
        const auto a = fx.clips.decoded("a");

        fx.queue({"a", "b"});
        fx.player.controls().play();
        const auto before = renderUntilIdle(fx.player.queue(), 4096);
        fx.player.currentPlaylist().clear();
        // The queue is empty at once, although the fade has still to be rendered. The sounding
        // clip must therefore outlive its item.
        QCOMPARE(fx.player.queue().size(), size_t(0));
        const auto after = fx.render();

        // The fade and nothing else: neither the rest of a nor b, which was still waiting.
        QCOMPARE(after.size(), PlaybackQueue::fadeFrames);
        // The fade goes on from the frame after the last one heard, so frame i of it is compared
        // with frame before.size() + i of the clip. The small allowance is for rounding.
        for (size_t i = 0; i < after.size(); ++i) // the same clip, going down to silence
            QVERIFY(std::fabs(after[i]) <= std::fabs(a[before.size() + i]) + 1e-6f);
        QVERIFY(std::fabs(after.back()) < 0.01f);

        // Clearing must leave the player usable, with no remains of the fade in the next clip.
        fx.queue({"b"});
        fx.player.controls().play();
        QVERIFY(fx.render() == fx.clips.decoded("b"));
    }

    void closingAFileOutputDoesNotWaitForTheWholeQueue()
    {
        ClipDir clips;
        clips.addTone("a", 300, 44100);
        // The player lives in the block below, so its destructor, which closes the file, has run
        // before the size is measured.
        QTemporaryDir tmp;
        {
            ClipPlayer player(PlayerSettings{}, OutputTarget::wavFile(tmp.path() + "/x.wav"),
                              clips.folder());
            // One item is appended again and again: the same item may stand in the playlist many
            // times. The clip lasts one second, so 100000 of them are about 27.8 hours.
            const MediaItemPtr a = player.newMedia(ClipDir::clipPath("a"));
            for (int i = 0; i < 100000; ++i) // about 28 hours of sound
                player.currentPlaylist().appendItem(a);
            player.controls().play();
        } // must return now, not after writing 9 GB
        // A bound and not an exact size, since the output thread may write for a while before the
        // player is closed.
        QVERIFY(QFileInfo(tmp.path() + "/x.wav").size() < 1024ll * 1024 * 1024);
    }

    // Every stored setting either changes what is heard as it says, or is refused by name.
    void everyPlayerSettingIsHonouredOrRefused_data()
    {
        QTest::addColumn<SettingsChange>("change");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::addColumn<float>("left");      // gains heard when accepted
        QTest::addColumn<float>("right");
        // The start volume is 50, so rows that leave the volume alone and are accepted expect this
        // gain on both sides.
        const float half = PlayerSettings::gainForVolume(50);
        // In a refused row the two gains are fillers, as the test returns before it reads them.
        auto row = [](const char* name, SettingsChange change, const char* refusal, float left,
                      float right) {
            QTest::newRow(name) << change << QString::fromLatin1(refusal) << left << right;
        };
        row(
            "start values", [](PlayerSettings&) {}, "", half, half);
        row(
            "volume 90", [](PlayerSettings& s) { s.volume = 90; }, "", 0.5f, 0.5f);
        row(
            "volume 100", [](PlayerSettings& s) { s.volume = 100; }, "", 1.0f, 1.0f);
        row(
            "volume 0", [](PlayerSettings& s) { s.volume = 0; }, "", 0.0f, 0.0f);
        row(
            "volume 101", [](PlayerSettings& s) { s.volume = 101; }, "volume 101", 0, 0);
        row(
            "mute", [](PlayerSettings& s) { s.mute = true; }, "", 0.0f, 0.0f);
        // Balance lowers the side it moves away from and leaves the other alone. Volume 90 is a
        // gain of 0.5, so 50 to the right gives 0.5 * (1 - 0.5) = 0.25 on the left and 0.5 on the
        // right.
        row(
            "balance right", [](PlayerSettings& s) { s.volume = 90, s.balance = 50; }, "", 0.25f,
            0.5f);
        row(
            "balance left", [](PlayerSettings& s) { s.volume = 90, s.balance = -100; }, "", 0.5f,
            0.0f);
        row(
            "balance 101", [](PlayerSettings& s) { s.balance = 101; }, "balance 101", 0, 0);
        // The refusal has to give the value as well as the name, as for volume, balance and
        // playCount.
        row(
            "rate", [](PlayerSettings& s) { s.rate = 2.0; }, "rate 2", 0, 0);
        row(
            "url", [](PlayerSettings& s) { s.url = "x.mp3"; }, "url", 0, 0);
        row(
            "currentPosition", [](PlayerSettings& s) { s.currentPosition = 1.5; },
            "currentPosition", 0, 0);
        row(
            "defaultFrame", [](PlayerSettings& s) { s.defaultFrame = "top"; }, "defaultFrame", 0,
            0);
        row(
            "playCount", [](PlayerSettings& s) { s.playCount = 2; }, "playCount 2", 0, 0);
        row(
            "autoStart false", [](PlayerSettings& s) { s.autoStart = false; }, "autoStart", 0, 0);
        row(
            "currentMarker", [](PlayerSettings& s) { s.currentMarker = 3; }, "currentMarker", 0, 0);
        // Accepted although it changes nothing heard: both gains stay at the start value. The same
        // goes for stretchToFit, enabled and enableContextMenu below.
        row(
            "invokeURLs false", [](PlayerSettings& s) { s.invokeURLs = false; }, "", half, half);
        row(
            "baseURL", [](PlayerSettings& s) { s.baseURL = "http://x/"; }, "baseURL", 0, 0);
        row(
            "uiMode none", [](PlayerSettings& s) { s.uiMode = "none"; }, "uiMode", 0, 0);
        row(
            "stretchToFit", [](PlayerSettings& s) { s.stretchToFit = true; }, "", half, half);
        row(
            "windowlessVideo", [](PlayerSettings& s) { s.windowlessVideo = true; },
            "windowlessVideo", 0, 0);
        row(
            "disabled", [](PlayerSettings& s) { s.enabled = false; }, "", half, half);
        row(
            "no context menu", [](PlayerSettings& s) { s.enableContextMenu = false; }, "", half,
            half);
        row(
            "fullScreen", [](PlayerSettings& s) { s.fullScreen = true; }, "fullScreen", 0, 0);
        row(
            "samiStyle", [](PlayerSettings& s) { s.samiStyle = "a"; }, "samiStyle", 0, 0);
        row(
            "samiLang", [](PlayerSettings& s) { s.samiLang = "sv"; }, "samiLang", 0, 0);
        row(
            "samiFilename", [](PlayerSettings& s) { s.samiFilename = "a.smi"; }, "samiFilename", 0,
            0);
        row(
            "captioningId", [](PlayerSettings& s) { s.captioningId = "c"; }, "captioningId", 0, 0);
        row(
            "enableErrorDialogs", [](PlayerSettings& s) { s.enableErrorDialogs = true; },
            "enableErrorDialogs", 0, 0);
        row(
            "no extent", [](PlayerSettings& s) { s.extentWidth = 0; }, "extent", 0, 0);
    }

    void everyPlayerSettingIsHonouredOrRefused()
    {
        QFETCH(SettingsChange, change);
        QFETCH(QString, refusal);
        QFETCH(float, left);
        QFETCH(float, right);
        ClipDir clips;
        clips.addTone("a", 300, 2000);
        PlayerSettings settings;
        // The change comes before the player is made, because the constructor is what accepts or
        // refuses settings.
        change(settings);
        if (!refusal.isEmpty()) {
            try {
                ClipPlayer refused(settings, OutputTarget::offline(), clips.folder());
                // Reached only if the constructor did not throw. QFAIL leaves the test function,
                // so a setting taken by mistake cannot pass.
                QFAIL("accepted");
            } catch (const PlayerError& e) {
                QVERIFY2(QString::fromStdString(e.message()).contains(refusal),
                         qPrintable(QString::fromStdString(e.message())));
            }
            return;
        }
        const auto a = clips.decoded("a");
        ClipPlayer player(settings, OutputTarget::offline(), clips.folder());
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
        player.controls().play();
        // render() is called directly below, without the helper that runs until idle, so the clip
        // has to be decoded first for all 2000 frames to be there at the first call.
        QVERIFY(player.waitUntilDecoded(std::chrono::seconds(10)));
        std::vector<float> buffer(2000 * outputChannels);
        QCOMPARE(player.queue().render(buffer.data(), 2000).frames, size_t(2000));
        // Output is interleaved, left before right, while the decoded clip has one channel: frame
        // 3 of the clip goes to buffer[6] times the left gain and buffer[7] times the right.
        for (size_t i = 0; i < 2000; ++i) {
            QCOMPARE(buffer[i * 2], a[i] * left);
            QCOMPARE(buffer[i * 2 + 1], a[i] * right);
        }
    }

    // Equal slider steps are equal steps in level, not in amplitude.
    void volumeFollowsALogarithmicCurve()
    {
        // Volume 0 has to be true silence, not just a very low level.
        QCOMPARE(PlayerSettings::gainForVolume(0), 0.0f);
        QCOMPARE(PlayerSettings::gainForVolume(100), 1.0f);
        double previousDb = -1000;
        // 0 is left out because its level is minus infinity. The loop checks only that the level
        // rises with every step; the value in the middle is checked below.
        for (int v = 10; v <= 90; v += 10) {
            const double db = 20 * std::log10(PlayerSettings::gainForVolume(v));
            QVERIFY(db > previousDb);
            previousDb = db;
        }
        // Half way is far below half the amplitude; a linear slider put it at -6 dB.
        const double halfDb = 20 * std::log10(PlayerSettings::gainForVolume(50));
        // From -12 to -20 dB is a gain from about 0.25 down to 0.1.
        QVERIFY2(halfDb < -12 && halfDb > -20, qPrintable(QString::number(halfDb)));
    }

    // Pause fades the sounding clip out; play goes on from the frame where the fade began and
    // fades in, then plays the rest exactly.
    void pauseHoldsThePlaceAndPlayResumesThere()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 6000);
        fx.clips.addTone("b", 500, 4000);
        const auto a = fx.clips.decoded("a"), b = fx.clips.decoded("b");
        fx.queue({"a", "b"});
        fx.player.controls().play();
        // The number of frames heard so far, and so the place in a where the fade begins.
        const size_t at = renderUntilIdle(fx.player.queue(), 2048).size();
        fx.player.pause();
        // Paused is reported at once, before the fade has been rendered.
        QCOMPARE(fx.player.status().activity, PlaybackStatus::Activity::Paused);
        const auto fadeOut = fx.render();
        QCOMPARE(fadeOut.size(), PlaybackQueue::fadeFrames);
        // A float, so that the divisions below are not done in whole numbers. The fade's gain is 1
        // - 1/f at its first frame and exactly 0 at its last.
        const float f = PlaybackQueue::fadeFrames;
        for (size_t i = 0; i < fadeOut.size(); ++i)
            QVERIFY(std::fabs(fadeOut[i] - a[at + i] * (1 - (i + 1) / f)) < 1e-6f);
        QVERIFY(fx.render().empty()); // nothing while paused
        fx.player.play();
        const auto rest = fx.render();
        // The frames that faded out are played again, so nothing of the clip is lost. With at =
        // 2048 this is 6000 - 2048 + 4000 = 7952 frames.
        QCOMPARE(rest.size(), a.size() - at + b.size());
        // The fade in mirrors the fade out: from 1/f at the first frame to exactly 1 at the last,
        // so full level is reached without a step.
        for (size_t i = 0; i < PlaybackQueue::fadeFrames; ++i)
            QVERIFY(std::fabs(rest[i] - a[at + i] * ((i + 1) / f)) < 1e-6f);
        // Behind the fade the gain is 1 again, so the rest can be compared exactly, including the
        // join with b.
        const std::vector<float> unfaded(rest.begin() + PlaybackQueue::fadeFrames, rest.end());
        const std::vector<float> restOfA(a.begin() + at + PlaybackQueue::fadeFrames, a.end());
        QVERIFY(unfaded == concat({restOfA, b}));
    }

    void stopCountsEverythingQueuedAsPlayed()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 6000);
        fx.clips.addTone("b", 500, 4000);
        fx.queue({"a", "b"});
        fx.player.controls().play();
        const size_t at = renderUntilIdle(fx.player.queue(), 1024).size();
        fx.player.stop();
        // Taken before the fade is rendered: the status counts the whole queue as played from the
        // moment of the stop, b included, though it was never heard.
        const PlaybackStatus stopped = fx.player.status();
        QCOMPARE(stopped.activity, PlaybackStatus::Activity::Stopped);
        QCOMPARE(stopped.playedFrames, stopped.totalFrames);
        // The clip sounding fades out, as after a clear, instead of stopping with a click.
        const auto fadeOut = fx.render();
        const auto a = fx.clips.decoded("a");
        QCOMPARE(fadeOut.size(), PlaybackQueue::fadeFrames);
        // fadeFrames is converted to float because (i + 1) / fadeFrames in whole numbers would be
        // 0 up to the last frame.
        for (size_t i = 0; i < fadeOut.size(); ++i)
            QVERIFY(std::fabs(fadeOut[i] -
                              a[at + i] * (1 - (i + 1) / float(PlaybackQueue::fadeFrames))) <
                    1e-6f);
        fx.player.play();
        QVERIFY(fx.render().empty()); // nothing left to play
        fx.queue({"b"});
        fx.player.play();
        QVERIFY(fx.render() == fx.clips.decoded("b")); // only what came after the stop
    }

    void clipsLongerThanThirtySecondsAreRefused_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("playable");
        // Half a second on either side of the limit, so frames added or lost in coding cannot tip
        // a row over it.
        QTest::newRow("29.5 s") << 29.5 << true;
        QTest::newRow("30.5 s") << 30.5 << false;
    }

    void clipsLongerThanThirtySecondsAreRefused()
    {
        QFETCH(double, seconds);
        QFETCH(bool, playable);
        Fixture fx;
        // 32 kbit/s keeps the file small, about 118 kB for 29.5 s, so it is the length that is
        // judged and not the file size.
        fx.clips.addMp3("long", sine(200, 0, static_cast<size_t>(seconds * 44100), 44100, 1), 32);
        fx.clips.addTone("b", 500, 4000);
        fx.queue({"long", "b"});
        fx.player.controls().play();
        const auto heard = fx.render(); // at most the long clip and the short one
        if (playable) {
            QVERIFY(heard == concat({fx.clips.decoded("long"), fx.clips.decoded("b")}));
        } else {
            // A clip that is too long is skipped whole: none of it is heard, not even the first
            // thirty seconds.
            QVERIFY(heard == fx.clips.decoded("b"));
            QVERIFY(fx.player.status().skipReason.contains("too long"));
        }
    }

    // A file that cannot be made is refused at once; one whose writing fails later (here the
    // file size limit) says so once played, and nothing more is written.
    void aWavFileThatCannotBeWrittenIsReported()
    {
        ClipDir clips;
        clips.addTone("a", 300, 50000); // 200 kB of WAV
        QString refusal;
        try {
            // /dev/full can be opened, but each write to it fails with ENOSPC. The refusal
            // therefore shows that the constructor itself writes to the file and does not just
            // open it.
            ClipPlayer player(fullVolume(), OutputTarget::wavFile("/dev/full"), clips.folder());
        } catch (const PlayerError& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QVERIFY2(refusal.contains("/dev/full"), qPrintable(refusal));
        QVERIFY(refusal.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));

        const QString wav = clips.base() + "/out.wav";
        // The limit holds for the whole process, so the old one is kept and put back after the
        // player has closed its file.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, which the player can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // 100000 bytes at 4 per frame are about 25000 of the 50000 frames, so the failure comes in
        // the middle of the clip. Only the soft limit is lowered, which lets it be raised again.
        small.rlim_cur = 100000;
        setrlimit(RLIMIT_FSIZE, &small);
        QString failure;
        {
            ClipPlayer player(fullVolume(), OutputTarget::wavFile(wav), clips.folder());
            // Nothing has failed yet: the start of the file fits below the limit.
            QCOMPARE(player.outputFailure(), QString());
            player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
            player.controls().play();
            QVERIFY(player.waitUntilIdle(std::chrono::seconds(10)));
            // Asked for only after the player is idle, so the write that fails has been tried by
            // then.
            failure = player.closeOutput();
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(failure.contains(wav), qPrintable(failure));
        QVERIFY2(failure.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(failure));
    }

    // Every new take of a clip is decoded, and the old ones leave memory: the cache holds
    // no more than its budget (and the take in use), and a take nobody holds is freed.
    void newVersionsOfAClipKeepMemoryBounded()
    {
        ClipDir clips;
        constexpr size_t frames = 44100; // 176 kB decoded
        // Room for four takes, 705600 bytes, while twenty are made.
        constexpr size_t budget = 4 * frames * sizeof(float);
        ClipLibrary library(clips.folder(), {}, budget);
        // Weak pointers, so that the list does not itself keep alive the takes it watches.
        std::vector<std::weak_ptr<const ClipEntry>> earlier;
        for (int take = 0; take < 20; ++take) {
            // Each take overwrites the same file with another tone, 200 Hz up to 390 Hz, but of
            // the same number of frames. The length alone does not tell the takes apart.
            clips.addTone("a", 200 + 10 * take, frames);
            // Needed for the library to look at the file anew; the path it is asked for stays the
            // same.
            library.lookAgain();
            const ClipEntryPtr entry = std::dynamic_pointer_cast<const ClipEntry>(
                library.entryFor(ClipDir::clipPath("a")));
            QVERIFY(entry);
            // The entry is handed out before its clip is decoded, so playable() and audio() are
            // read only after this wait.
            QVERIFY(library.waitUntilDecoded(std::chrono::seconds(10)));
            QVERIFY2(entry->playable(), qPrintable(entry->problem()));
            QVERIFY(entry->audio()->samples == clips.decoded("a")); // this take, not an old one
            // The same file asked for again is the same entry, not a second decoding.
            library.lookAgain();
            // Compares the pointers: an equal copy would not do, as that would mean a second
            // decoding.
            QCOMPARE(library.entryFor(ClipDir::clipPath("a")).get(), entry.get());
            // The budget and one take more, 882000 bytes, since the entry held here may come on
            // top.
            QVERIFY2(library.cachedBytes() <= budget + frames * sizeof(float),
                     qPrintable(QString::number(library.cachedBytes())));
            earlier.push_back(entry);
        }
        // All but the last take, held by nothing but the cache, are gone.
        const auto alive = std::count_if(earlier.begin(), earlier.end(),
                                         [](const auto& e) { return !e.expired(); });
        // The budget has room for four takes, yet only the latest is left: a replaced take goes at
        // once and does not wait for the budget to run out.
        QCOMPARE(alive, 1);
    }

    // ljudora-render never reports success on a wrong file: each fault has its message and
    // exit code, 1 when there is no usable file, 3 when some letters are missing from it.
    void theRenderToolFailsOnAWrongFile_data()
    {
        QTest::addColumn<QString>("clips"); // "" for the shipped set, else a folder below the
                                            // test's own (with s.mp3 only)
        QTest::addColumn<QString>("out");   // "" for a file of the test's own
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unwritable file") << ""
                                         << "/dev/full"
                                         << "back" << 1 << "/dev/full";
        QTest::newRow("missing clip folder") << "missing"
                                             << ""
                                             << "sol" << 1 << "no clip folder";
        QTest::newRow("clip folder is a file") << "file"
                                               << ""
                                               << "sol" << 1 << "not a folder";
        QTest::newRow("unreadable clip folder") << "unreadable"
                                                << ""
                                                << "sol" << 1 << "not readable";
        // The folder holds only s.mp3, so neither letter is found, and nothing heard counts as no
        // usable file.
        QTest::newRow("every letter skipped") << "given"
                                              << ""
                                              << "bo" << 1 << "no clip could be played in \"bo\"";
        // s is heard, so the file is usable and the code is 3, with the skipped letters named in
        // the order of the text.
        QTest::newRow("some letters skipped")
            << "given"
            << ""
            << "sol" << 3 << "skipped in \"sol\": o (not found), l (not found)";
        // An empty message means that the tool must not report anything under its own name on
        // standard error.
        QTest::newRow("every letter heard") << "given"
                                            << ""
                                            << "s" << 0 << "";
    }

    void theRenderToolFailsOnAWrongFile()
    {
        QFETCH(QString, clips);
        QFETCH(QString, out);
        QFETCH(QString, text);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        ClipDir dir;
        dir.addTone("s", 300, 4000);
        QStringList args;
        if (clips == "given") {
            args << "--clips" << dir.base();
        } else if (clips == "missing") {
            args << "--clips" << dir.base() + "/missing";
        } else if (clips == "file") {
            // The clip itself is given as the folder.
            args << "--clips" << dir.base() + "/bokstäver/s.mp3";
        } else if (clips == "unreadable") {
            // File permissions do not stop root, so the folder would be readable after all and the
            // row would prove nothing.
            if (geteuid() == 0)
                QSKIP("root reads every folder");
            QVERIFY(QFile::setPermissions(dir.base(), QFileDevice::Permissions{}));
            args << "--clips" << dir.base();
        }
        const QString wav = out.isEmpty() ? dir.base() + "/out.wav" : out;
        QProcess render;
        render.start(LJUDORA_RENDER, args << "--out" << wav << text);
        QVERIFY(render.waitForFinished(60000));
        // Put back before the first check on the result, since a failed check leaves the function
        // at once and a folder without permissions could not be cleaned up.
        QFile::setPermissions(dir.base(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        const QString err = QString::fromUtf8(render.readAllStandardError());
        QCOMPARE(render.exitStatus(), QProcess::NormalExit);
        // The code is compared by hand so that a failure shows what the tool wrote to standard
        // error.
        QVERIFY2(render.exitCode() == exitCode,
                 qPrintable(QStringLiteral("exit %1: %2").arg(render.exitCode()).arg(err)));
        if (message.isEmpty())
            QVERIFY2(!err.contains("ljudora-render"), qPrintable(err));
        else
            QVERIFY2(err.contains(message), qPrintable(err));
        // A file is left only where it holds what was heard.
        if (exitCode != 1 && out.isEmpty())
            QVERIFY(readWav(wav).frames() > 0);
    }

    // Into a pipe whose reader has gone, the tool ends with an error instead of waiting for
    // good (a WAV header is written last, so a pipe is refused outright).
    void theRenderToolEndsIntoAClosedPipe()
    {
        QProcess shell;
        // head ends after 100 bytes at most and closes the pipe. Without pipefail the shell would
        // give head's exit code, 0, and hide the tool's error.
        shell.start("bash", {"-c", QStringLiteral("set -o pipefail; '%1' --out /dev/stdout sol "
                                                  "| head -c 100 >/dev/null")
                                       .arg(LJUDORA_RENDER)});
        // The limit is part of the test: a tool that waits for good on the closed pipe fails here.
        QVERIFY(shell.waitForFinished(20000));
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
        QVERIFY(shell.exitCode() != 0);
    }

    // The window thread hears of changes made on the output thread through queued signals;
    // a receiver that is gone hears nothing and is not touched.
    void changesArriveOnThePlayersThreadAndStopWithTheReceiver()
    {
        ClipDir clips;
        clips.addTone("a", 300, 2000);
        clips.addTone("b", 500, 2000);
        // A file output has a thread of its own that makes the changes; with the offline output
        // the test's own thread would do the rendering.
        ClipPlayer player(fullVolume(), OutputTarget::wavFile(clips.base() + "/out.wav"),
                          clips.folder());
        QList<PlaybackStatus> statuses;
        QList<int> items;
        bool wrongThread = false;
        // The context object decides where the lambda runs: a signal sent from another thread is
        // queued for the thread that the test object lives on.
        connect(&player, &ClipPlayer::statusChanged, this, [&](const PlaybackStatus& s) {
            wrongThread |= QThread::currentThread() != thread();
            statuses.append(s);
        });
        connect(&player, &ClipPlayer::currentItemChanged, this, [&](int i) { items.append(i); });
        // -1 is no possible position, so the comparison below cannot pass unless a signal came.
        qint64 lastPlayed = -1, lastTotal = -1;
        connect(&player, &ClipPlayer::positionChanged, this, [&](qint64 played, qint64 total) {
            wrongThread |= QThread::currentThread() != thread();
            lastPlayed = played;
            lastTotal = total;
        });
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("b")));
        player.controls().play();
        QVERIFY(player.waitUntilIdle(std::chrono::seconds(10)));
        const qint64 total = qint64(clips.decoded("a").size() + clips.decoded("b").size());
        // Queued signals are delivered by the event loop of this thread, which QTRY_COMPARE keeps
        // running while it waits. The last report must cover both clips, 4000 frames.
        QTRY_COMPARE(lastPlayed, total);
        QCOMPARE(lastTotal, total);
        QVERIFY(!wrongThread);
        // Coalesced: whatever came, the last word is the latest state, and no status twice.
        if (!statuses.isEmpty())
            QCOMPARE(statuses.last().activity, PlaybackStatus::Activity::Stopped);
        for (qsizetype i = 1; i < statuses.size(); ++i) {
            PlaybackStatus a = statuses[i - 1], b = statuses[i];
            // The positions change all the time and have their own signal, so they are taken out
            // of the comparison: two statuses in a row that differ only in position count as a
            // repeat.
            a.playedFrames = a.totalFrames = b.playedFrames = b.totalFrames = 0;
            QVERIFY(!(a == b));
        }
        // -1 stands for no current item, the state after the last clip.
        QVERIFY(items.isEmpty() || items.last() == -1);

        // A state that lasts is always announced, however fast the commands came.
        ClipPlayer offline(fullVolume(), OutputTarget::offline(), clips.folder());
        QList<PlaybackStatus::Activity> seen;
        connect(&offline, &ClipPlayer::statusChanged, this,
                [&](const PlaybackStatus& s) { seen.append(s.activity); });
        offline.currentPlaylist().appendItem(offline.newMedia(ClipDir::clipPath("a")));
        offline.controls().play();
        offline.pause();
        // Playing is missing from the list because pause() came before the event loop could
        // deliver anything: states passed over in between are dropped, and the one that lasts is
        // announced.
        QTRY_COMPARE(seen, QList<PlaybackStatus::Activity>{PlaybackStatus::Activity::Paused});
        offline.stop();
        QTRY_COMPARE(seen.last(), PlaybackStatus::Activity::Stopped);

        // A receiver that dies while the output thread keeps reporting.
        for (int round = 0; round < 20; ++round) {
            auto receiver = std::make_unique<QObject>();
            // Lives only for this round, so a call arriving after the round would write to a
            // variable that is gone.
            int heard = 0;
            connect(&player, &ClipPlayer::statusChanged, receiver.get(), [&heard] { ++heard; });
            player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
            player.controls().play();
            // Destroyed while the clip just started may still be sending reports. The wait after
            // it runs the event loop, so a delivery still queued for the dead receiver would come
            // out there.
            receiver.reset();
            QTest::qWait(5);
        }
        QVERIFY(player.waitUntilIdle(std::chrono::seconds(10)));
        // Lets the last queued signals arrive while the local variables their lambdas refer to
        // still exist.
        QTest::qWait(50);
    }

    void volumeAndMuteAreAnnouncedOnceEach()
    {
        ClipPlayer player(PlayerSettings{}, OutputTarget::offline());
        QList<int> volumes;
        QList<bool> mutes;
        connect(&player, &ClipPlayer::volumeChanged, this, [&](int v) { volumes.append(v); });
        connect(&player, &ClipPlayer::mutedChanged, this, [&](bool m) { mutes.append(m); });
        player.setVolume(70);
        player.setVolume(70);
        // Here a volume out of range is brought to the nearest limit, 100, whereas the constructor
        // refuses 101.
        player.setVolume(150);
        player.setMuted(true);
        player.setMuted(true);
        player.setMuted(false);
        // Setting the same value again sends nothing. The lists are compared without running the
        // event loop, so the signals have to arrive within the calls themselves.
        QCOMPARE(volumes, QList<int>({70, 100}));
        QCOMPARE(mutes, QList<bool>({true, false}));
        QCOMPARE(player.volume(), 100);
    }

    void clipPathsThatNameNoFileBelowTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letter") << "bokstäver\\a.mp3" << true;
        // The key is a dot, so the file is called "..mp3": a name that begins with two dots but is
        // not the parent folder. A check for ".." has to compare whole parts.
        QTest::newRow("dot key") << "bokstäver\\..mp3" << true;
        QTest::newRow("colon key") << "bokstäver\\:.mp3" << true;
        QTest::newRow("emoji key") << QString::fromUtf8("bokstäver\\😀.mp3") << true;
        // The backslash separates parts, so as a key it leaves an empty part in the middle of the
        // path.
        QTest::newRow("backslash key") << "bokstäver\\\\.mp3" << false;
        // To the file system the slash separates folders, so this key would reach one level
        // further down.
        QTest::newRow("slash key") << "bokstäver\\/.mp3" << false;
        QTest::newRow("parent") << "bokstäver\\..\\a.mp3" << false;
        QTest::newRow("current") << ".\\a.mp3" << false;
        // File calls take a name as ending at the first zero, so they would see a shorter path
        // than the one checked.
        QTest::newRow("nul") << QString("bokstäver\\") + QChar(0) + ".mp3" << false;
        // Half of a surrogate pair is no character and has no valid UTF-8 form, so no file name
        // can stand for it.
        QTest::newRow("lone high surrogate")
            << QString("bokstäver\\") + QChar(0xd83d) + ".mp3" << false;
        QTest::newRow("lone low surrogate")
            << QString("bokstäver\\") + QChar(0xde00) + ".mp3" << false;
        // The first part is empty; read as a plain path this would start at the root and leave the
        // clip folder.
        QTest::newRow("leading backslash") << "\\etc\\passwd" << false;
    }

    void clipPathsThatNameNoFileBelowTheFolderAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(ClipFolder::splitClipPath(path).has_value(), accepted);
    }

    void linksInsideTheClipFolderAreNotFollowed()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 3000);
        const QString outside = fx.clips.base() + "/outside.mp3";
        // A copy of a playable clip, so that only the link can be the reason why s is not opened.
        QVERIFY(QFile::copy(fx.clips.fileFor("a"), outside));
        QVERIFY(QFile::link(outside, fx.clips.fileFor("s")));
        QVERIFY(!ljudora::ClipFolder(fx.clips.base()).open(ClipDir::clipPath("s")).fd);
        // The clip folder itself may be a link to the recordings.
        QTemporaryDir other;
        // Here the link is the clip folder as a whole, and it is followed: the rule is for links
        // below it.
        QVERIFY(QFile::link(fx.clips.base() + "/" + ClipDir::folderName(),
                            other.path() + "/" + ClipDir::folderName()));
        QVERIFY(ljudora::ClipFolder(other.path()).open(ClipDir::clipPath("a")).fd);
        fx.queue({"s"});
        fx.player.controls().play();
        // The same refusal seen through the player: the item is skipped and nothing is heard.
        QVERIFY(fx.render().empty());
    }

    // newMedia takes any path: a path of one part is a file in the base, and a link there
    // leaves the folder just as one further down would.
    void aOnePartPathThatIsALinkIsNotFollowed()
    {
        ClipDir clips;
        clips.addTone("a", 300, 3000);
        QVERIFY(QFile::link(clips.fileFor("a"), clips.base() + "/x.mp3"));
        // The same sound as an ordinary file next to the link, which shows that being in the base
        // is not what gets x.mp3 refused.
        QFile::copy(clips.fileFor("a"), clips.base() + "/y.mp3");
        const ClipFolder folder = clips.folder();
        QVERIFY(folder.open("y.mp3").fd); // a plain file there is fine
        const ClipFolder::Opened linked = folder.open("x.mp3");
        QVERIFY(!linked.fd);
        QCOMPARE(linked.problem, QStringLiteral("a symbolic link"));
    }

    // Looking at what a clip path names opens nothing that is not a regular file: a FIFO
    // (or a device) would notice being opened.
    void whatIsNotARegularFileIsNeverOpened_data()
    {
        QTest::addColumn<bool>("onePart");
        QTest::newRow("in the clip folder") << false;
        QTest::newRow("one part") << true;
    }

    void whatIsNotARegularFileIsNeverOpened()
    {
        QFETCH(bool, onePart);
        ClipDir clips;
        const QString fifo = onePart ? clips.base() + "/fifo.mp3" : clips.fileFor("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        // Non-blocking, so that the read below returns at once when there is no event instead of
        // waiting for one.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Watched before the clip path is looked up, as inotify reports only what happens after
        // the watch is added.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(fifo).constData(), IN_OPEN) >= 0);
        const ClipFolder::Opened opened =
            clips.folder().open(onePart ? QStringLiteral("fifo.mp3") : ClipDir::clipPath("fifo"));
        QVERIFY(!opened.fd);
        QCOMPARE(opened.problem, QStringLiteral("not a regular file"));
        char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        ::close(watch);
        // With no event waiting, a non-blocking read gives -1. A positive count would mean that
        // the FIFO had been opened, even if only for a moment.
        QCOMPARE(n, ssize_t(-1)); // no open event: nothing was opened
    }

    void resolvesAgainstTheWorkingDirectoryFirstThenTheInstalledClips()
    {
        // The working directory belongs to the whole process, so later tests need it put back.
        const QString before = QDir::currentPath();
        ClipDir clips;
        clips.addTone("a", 300, 1234);
        QVERIFY(QDir::setCurrent(clips.base()));
        const auto local = ClipFolder().open("bokstäver\\a.mp3");
        QVERIFY(local.fd);
        // The unusual length of 1234 frames shows that it is the clip just made and not the
        // installed one of the same name.
        QCOMPARE(ClipDecoder::decode(local.fd.get())->samples.size(), size_t(1234));

        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        const auto installed = ClipFolder().open("bokstäver\\a.mp3");
        // Put back before the checks, since a failing one returns at once, and before the
        // temporary folder it points to is removed.
        QDir::setCurrent(before);
        QVERIFY2(installed.fd, qPrintable(installed.where + ": " + installed.problem));
        QVERIFY(installed.where.startsWith(ClipFolder::installedDataFolder()));
    }

    void withoutASoundServerTheQueueStillWorksAndSaysSo()
    {
        // Points the PulseAudio client at a socket that does not exist, so the test behaves alike
        // with and without a sound server. It has to be set before the player is made.
        qputenv("PULSE_SERVER", "unix:/nonexistent/ljudora-test-socket");
        ClipDir clips;
        clips.addTone("a", 300, 3000);
        ClipPlayer player(PlayerSettings{}, OutputTarget::system(), clips.folder());
        // The failure to connect may come some time after the constructor returns, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!player.status().outputAvailable, 5000);
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
        player.controls().play();
        // The queue has to run to its end although nobody takes the sound, or whoever waits for
        // the player would wait for good.
        QVERIFY(player.waitUntilIdle(std::chrono::seconds(5)));
        QCOMPARE(player.queue().size(), size_t(1));
        QCOMPARE(player.status().text(), QStringLiteral("Inget ljud ut"));
        qunsetenv("PULSE_SERVER");
    }
};

// Runs with a core application and no GUI, so no display is needed, while queued signals still
// have an event loop. The .moc file is included because the class with Q_OBJECT is declared in
// this source file.
QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
