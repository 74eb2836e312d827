#include "ClipPlayer.h"
#include "Error.h"
#include "support/ClipDir.h"

#include <QTest>
#include <cmath>

using namespace ljudora;
using namespace ljudora::test;

namespace {
PlayerSettings fullVolume()
{
    PlayerSettings s;
    s.volume = 100;
    return s;
}

double maxAbsDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
    return worst;
}
} // namespace

class PlayerTest : public QObject
{
    Q_OBJECT

    // An offline player on a fresh clip folder, and a way to queue keys as the talk pass does.
    struct Fixture
    {
        ClipDir clips;
        ClipPlayer player{fullVolume(), OutputTarget::offline(), clips.folder()};

        void queue(const QStringList& keys)
        {
            for (const QString& key : keys)
                player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath(key)));
        }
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
        QTest::newRow("middle clip 22.05 kHz stereo") << 22050 << 2 << 64;
    }

    void toneCutIntoClipsJoinsWithoutGap()
    {
        QFETCH(int, middleRate);
        QFETCH(int, middleChannels);
        QFETCH(int, middleKbps);
        const double f = 440;
        const size_t first = 11025, middle = 7001, last = 13333; // frames at 44.1 kHz
        const double t1 = first / 44100.0, t2 = t1 + middle / 44100.0;
        const auto middleFrames = static_cast<size_t>(std::lround(middle * middleRate / 44100.0));

        Fixture fx;
        fx.clips.addMp3("t1", sine(f, 0, first, 44100, 1));
        fx.clips.addMp3("t2", sine(f, t1, middleFrames, middleRate, middleChannels), middleKbps);
        fx.clips.addMp3("t3", sine(f, t2, last, 44100, 1));
        fx.queue({"t1", "t2", "t3"});
        fx.player.controls().play();
        const std::vector<float> heard = fx.render();

        const auto middleAtOutputRate =
            static_cast<size_t>(std::lround(middleFrames * 44100.0 / middleRate));
        QCOMPARE(heard.size(), first + middleAtOutputRate + last);
        const Pcm expected = sine(f, 0, heard.size(), 44100, 1);
        // Lossy coding leaves small errors; a gap or a shifted clip leaves errors near 1.
        QVERIFY2(maxAbsDifference(heard, expected.samples) < 0.1,
                 qPrintable(QString::number(maxAbsDifference(heard, expected.samples))));
        for (size_t join : {first, first + middleAtOutputRate}) {
            for (size_t i = join - 32; i < join + 32; ++i)
                QVERIFY(std::fabs(heard[i] - expected.samples[i]) < 0.1);
        }
    }

    void playStartsFromTheFirstItemNotYetPlayed()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 3000);
        fx.clips.addTone("b", 500, 4000);
        fx.clips.addTone("c", 700, 5000);
        const auto a = fx.clips.decoded("a"), b = fx.clips.decoded("b"), c = fx.clips.decoded("c");

        fx.queue({"a", "b", "c"});
        fx.player.controls().play();
        QVERIFY(fx.render() == concat({a, b, c}));

        fx.queue({"a", "b"});
        QVERIFY(fx.render().empty()); // appended after the end: nothing until play()
        fx.player.controls().play();
        QVERIFY(fx.render() == concat({a, b}));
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
        std::vector<float> heard = renderUntilIdle(fx.player.queue(), 2048);
        fx.queue({"b"});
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
        QByteArray garbage(20000, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
        fx.clips.addBytes("garbage", garbage);
        fx.clips.addBytes("empty", {});
        QFile mp3(fx.clips.fileFor("a"));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        fx.clips.addBytes("truncated", mp3.read(300));
        fx.clips.addFolder("folder");
        fx.clips.addFifo("fifo"); // opening it for reading would block without O_NONBLOCK
        const QString wav = fx.clips.base() + "/tone.wav";
        writeWav(wav, sine(440, 0, 44100, 44100, 1));
        QFile wavFile(wav);
        QVERIFY(wavFile.open(QIODevice::ReadOnly));
        fx.clips.addBytes("wav", wavFile.readAll());
        QFile huge(fx.clips.fileFor("huge"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(50ll * 1024 * 1024));
        huge.close();

        fx.queue({"a", "missing", "garbage", "empty", "truncated", "folder", "wav", "huge", "fifo",
                  "b"});
        fx.player.controls().play();
        QVERIFY(fx.render() == concat({fx.clips.decoded("a"), fx.clips.decoded("b")}));
        QCOMPARE(fx.player.status().skippedClip, ClipDir::clipPath("fifo"));
        QVERIFY(fx.player.status().text().contains("fifo"));
    }

    void clearDuringPlaybackFadesOutTheSoundingClipAndEmptiesTheQueue()
    {
        Fixture fx;
        fx.clips.addTone("a", 300, 20000);
        fx.clips.addTone("b", 500, 4000);
        const auto a = fx.clips.decoded("a");

        fx.queue({"a", "b"});
        fx.player.controls().play();
        const auto before = renderUntilIdle(fx.player.queue(), 4096);
        fx.player.currentPlaylist().clear();
        QCOMPARE(fx.player.queue().size(), size_t(0));
        const auto after = fx.render();

        QCOMPARE(after.size(), PlaybackQueue::fadeFrames);
        for (size_t i = 0; i < after.size(); ++i) // the same clip, going down to silence
            QVERIFY(std::fabs(after[i]) <= std::fabs(a[before.size() + i]) + 1e-6f);
        QVERIFY(std::fabs(after.back()) < 0.01f);

        fx.queue({"b"});
        fx.player.controls().play();
        QVERIFY(fx.render() == fx.clips.decoded("b"));
    }

    void closingAFileOutputDoesNotWaitForTheWholeQueue()
    {
        ClipDir clips;
        clips.addTone("a", 300, 44100);
        QTemporaryDir tmp;
        {
            ClipPlayer player(PlayerSettings{}, OutputTarget::wavFile(tmp.path() + "/x.wav"),
                              clips.folder());
            const MediaItemPtr a = player.newMedia(ClipDir::clipPath("a"));
            for (int i = 0; i < 100000; ++i) // about 28 hours of sound
                player.currentPlaylist().appendItem(a);
            player.controls().play();
        } // must return now, not after writing 9 GB
        QVERIFY(QFileInfo(tmp.path() + "/x.wav").size() < 1024ll * 1024 * 1024);
    }

    void volumeMuteAndBalanceShapeTheOutput()
    {
        ClipDir clips;
        clips.addTone("a", 300, 2000);
        const auto a = clips.decoded("a");
        PlayerSettings settings; // start values: volume 50, balance 0
        ClipPlayer player(settings, OutputTarget::offline(), clips.folder());
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
        player.controls().play();
        QVERIFY(player.waitUntilDecoded(std::chrono::seconds(10)));
        std::vector<float> buffer(2000 * outputChannels);
        QCOMPARE(player.queue().render(buffer.data(), 2000).frames, size_t(2000));
        for (size_t i = 0; i < 2000; ++i) {
            QCOMPARE(buffer[i * 2], a[i] * 0.5f);
            QCOMPARE(buffer[i * 2 + 1], a[i] * 0.5f);
        }
        settings.rate = 2.0;
        QVERIFY_THROWS_EXCEPTION(PlayerError, ClipPlayer(settings, OutputTarget::offline()));
    }

    void clipPathsThatNameNoFileBelowTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letter") << "bokstäver\\a.mp3" << true;
        QTest::newRow("dot key") << "bokstäver\\..mp3" << true;
        QTest::newRow("colon key") << "bokstäver\\:.mp3" << true;
        QTest::newRow("emoji key") << QString::fromUtf8("bokstäver\\😀.mp3") << true;
        QTest::newRow("backslash key") << "bokstäver\\\\.mp3" << false;
        QTest::newRow("slash key") << "bokstäver\\/.mp3" << false;
        QTest::newRow("parent") << "bokstäver\\..\\a.mp3" << false;
        QTest::newRow("current") << ".\\a.mp3" << false;
        QTest::newRow("nul") << QString("bokstäver\\") + QChar(0) + ".mp3" << false;
        QTest::newRow("lone high surrogate")
            << QString("bokstäver\\") + QChar(0xd83d) + ".mp3" << false;
        QTest::newRow("lone low surrogate")
            << QString("bokstäver\\") + QChar(0xde00) + ".mp3" << false;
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
        QVERIFY(QFile::copy(fx.clips.fileFor("a"), outside));
        QVERIFY(QFile::link(outside, fx.clips.fileFor("s")));
        QVERIFY(!ljudora::ClipFolder(fx.clips.base()).open(ClipDir::clipPath("s")).fd);
        // The clip folder itself may be a link to the recordings.
        QTemporaryDir other;
        QVERIFY(QFile::link(fx.clips.base() + "/" + ClipDir::folderName(),
                            other.path() + "/" + ClipDir::folderName()));
        QVERIFY(ljudora::ClipFolder(other.path()).open(ClipDir::clipPath("a")).fd);
        fx.queue({"s"});
        fx.player.controls().play();
        QVERIFY(fx.render().empty());
    }

    void resolvesAgainstTheWorkingDirectoryFirstThenTheInstalledClips()
    {
        const QString before = QDir::currentPath();
        ClipDir clips;
        clips.addTone("a", 300, 1234);
        QVERIFY(QDir::setCurrent(clips.base()));
        const auto local = ClipFolder().open("bokstäver\\a.mp3");
        QVERIFY(local.fd);
        QCOMPARE(ClipDecoder::decode(local.fd.get())->samples.size(), size_t(1234));

        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        const auto installed = ClipFolder().open("bokstäver\\a.mp3");
        QDir::setCurrent(before);
        QVERIFY2(installed.fd, qPrintable(installed.where + ": " + installed.problem));
        QVERIFY(installed.where.startsWith(ClipFolder::installedDataFolder()));
    }

    void withoutASoundServerTheQueueStillWorksAndSaysSo()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/ljudora-test-socket");
        ClipDir clips;
        clips.addTone("a", 300, 3000);
        ClipPlayer player(PlayerSettings{}, OutputTarget::system(), clips.folder());
        QTRY_VERIFY_WITH_TIMEOUT(!player.status().outputAvailable, 5000);
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
        player.controls().play();
        QVERIFY(player.waitUntilIdle(std::chrono::seconds(5)));
        QCOMPARE(player.queue().size(), size_t(1));
        QCOMPARE(player.status().text(), QStringLiteral("Inget ljud ut"));
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
