// The player through a real sound server: a private PulseAudio with a null sink, recorded
// from its monitor.

#include "ClipPlayer.h"
#include "fixtures/ClipDir.h"
#include "fixtures/PrivateSoundServer.h"

#include <QTest>
#include <cmath>

using namespace ljudora;
using namespace ljudora::test;

namespace {
constexpr auto idleTimeout = std::chrono::seconds(10);
constexpr int statusTimeoutMs = 10000;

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
} // namespace

class SoundServerTest : public QObject
{
    Q_OBJECT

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

    void soundStartsOnceAServerAppearsAfterStartUp()
    {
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
