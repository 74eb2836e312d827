// The teacher's pace: silence between the sounds of a press, and the whole word said after its
// sounds. The window and the player play offline here and the test renders their sound, so
// every position is exact; the clips are the shipped ones, through the real decoder.

#include "ClipDecoder.h"
#include "ClipPlayer.h"
#include "Form1.h"
#include "Label.h"
#include "Measure.h"
#include "Mp3Encoder.h"
#include "WholeWord.h"
#include "fixtures/ClipDir.h"
#include "support/ShippedSound.h"
#include "support/ShowActive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace ljudora;
using namespace ljudora::test;
using Range = Label::Range;
using std::chrono::milliseconds;

Q_DECLARE_METATYPE(milliseconds)

namespace {
constexpr size_t wordPauseFrames = 13230; // 300 ms at 44.1 kHz

std::vector<float> silence(size_t frames)
{
    return std::vector<float>(frames, 0.0f);
}

std::vector<float> tail(const std::vector<float>& all, size_t from)
{
    return from < all.size() ? std::vector<float>(all.begin() + from, all.end())
                             : std::vector<float>{};
}

double loudnessOf(const std::vector<float>& samples)
{
    return clips::loudness(clips::MonoAudio{clips::clipRate, samples});
}

// The teacher's own folder, and the shipped clips behind it, as the window looks for them.
struct Folders
{
    QTemporaryDir own;
    ClipFolder clips() const
    {
        return ClipFolder({{own.path(), ClipFolder::Source::Own},
                           {ClipFolder::installedDataFolder(), ClipFolder::Source::Shipped}});
    }
    QString wordFile(const QString& word) const
    {
        QDir(own.path()).mkpath(QStringLiteral("ord"));
        return own.path() + QStringLiteral("/ord/") + word + QStringLiteral(".mp3");
    }
};

struct Window
{
    Folders folders;
    Form1 form{[this] {
        Form1Options options = Form1Options::withOutput(OutputTarget::offline());
        options.clips = folders.clips();
        return options;
    }()};

    void read(const QString& text)
    {
        form.Text1->setText(text);
        QTest::mouseClick(form.play, Qt::LeftButton);
        QVERIFY(form.player().waitUntilDecoded(std::chrono::seconds(30)));
    }
    // Exactly `frames` frames (fewer when it runs out), as the output thread would take them.
    std::vector<float> render(size_t frames)
    {
        std::vector<float> heard;
        while (heard.size() < frames) {
            const auto part = renderUntilIdle(form.player().queue(), 1,
                                              std::min<size_t>(frames - heard.size(), 512));
            if (part.empty())
                break;
            heard.insert(heard.end(), part.begin(), part.end());
        }
        return heard;
    }
    std::vector<float> renderToTheEnd() { return renderUntilIdle(form.player().queue()); }
    Range highlight() const { return form.Label5->highlight(); }
};

std::vector<float> lettersOf(const QStringList& keys, size_t pause)
{
    std::vector<float> all;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            all.insert(all.end(), pause, 0.0f);
        const std::vector<float> clip = expectedSound({keys[i]});
        all.insert(all.end(), clip.begin(), clip.end());
    }
    return all;
}
} // namespace

class PaceTest : public QObject
{
    Q_OBJECT

private slots:
    // The player's own silence, between the clips of one press and never after its last; the
    // highlight (the item sounding) moves at the first sample of the next clip.
    void pauseBetweenTheSoundsOfAPress_data()
    {
        QTest::addColumn<milliseconds>("pause");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<size_t>("frames");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("pauseAfter"); // items followed by the pause
        const QStringList sol{"s", "o", "l"};
        QTest::newRow("none") << milliseconds(0) << QStringList{"sol"} << size_t(0) << sol
                              << QList<int>{0, 1};
        QTest::newRow("short") << milliseconds(150) << QStringList{"sol"} << size_t(6615) << sol
                               << QList<int>{0, 1};
        QTest::newRow("long") << milliseconds(400) << QStringList{"sol"} << size_t(17640) << sol
                              << QList<int>{0, 1};
        QTest::newRow("slider, 270 ms")
            << milliseconds(270) << QStringList{"sol"} << size_t(11907) << sol << QList<int>{0, 1};
        QTest::newRow("none between two presses")
            << milliseconds(400) << QStringList{"so", "l"} << size_t(17640) << sol << QList<int>{0};
        // The blank's own pause is a clip like the others, as long as it always was.
        QTest::newRow("a blank's pause as it is")
            << milliseconds(150) << QStringList{"so l"} << size_t(6615)
            << QStringList{"s", "o", "ms", "l"} << QList<int>{0, 1, 2};
    }

    void pauseBetweenTheSoundsOfAPress()
    {
        QFETCH(milliseconds, pause);
        QFETCH(QStringList, presses);
        QFETCH(size_t, frames);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, pauseAfter);
        Window w;
        w.form.setPauseBetweenSounds(pause);
        for (const QString& press : presses)
            w.read(press);

        std::vector<size_t> starts; // of each clip, in frames
        std::vector<float> expected;
        for (int i = 0; i < keys.size(); ++i) {
            starts.push_back(expected.size());
            const std::vector<float> clip = expectedSound({keys[i]});
            expected.insert(expected.end(), clip.begin(), clip.end());
            if (pauseAfter.contains(i))
                expected.insert(expected.end(), frames, 0.0f);
        }
        // Frame by frame: the item sounding before each frame is rendered is the one it is of.
        std::vector<float> heard;
        PlaybackQueue& queue = w.form.player().queue();
        float frame[outputChannels];
        for (;;) {
            const int item = queue.status().currentItem;
            const PlaybackQueue::Rendered r = queue.render(frame, 1);
            if (r.frames == 0)
                break;
            const size_t at = heard.size();
            const int expectedItem =
                static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) -
                                 starts.begin()) -
                1;
            if (item != expectedItem)
                QFAIL(qPrintable(QStringLiteral("frame %1: item %2 sounding, not %3")
                                     .arg(at)
                                     .arg(item)
                                     .arg(expectedItem)));
            heard.push_back(frame[0]);
        }
        QVERIFY(soundsLike(heard, expected));
        QCOMPARE(w.form.player().status().playedFrames, qint64(heard.size()));
    }

    // The playlist's length counts each pause once, also for a clip whose length was counted
    // before the pause after it was known.
    void thePlaylistsLengthCountsThePauses()
    {
        const auto s = static_cast<qint64>(decodeShippedClip("s").size());
        const auto o = static_cast<qint64>(decodeShippedClip("o").size());
        ClipPlayer player(PlayerSettings{}, OutputTarget::offline(),
                          ClipFolder(ClipFolder::installedDataFolder()));
        player.setPauseBetweenSounds(milliseconds(150));
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("s")));
        QVERIFY(player.waitUntilDecoded(std::chrono::seconds(30)));
        QCOMPARE(player.status().totalFrames, s);
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("o")));
        QVERIFY(player.waitUntilDecoded(std::chrono::seconds(30)));
        QCOMPARE(player.status().totalFrames, s + 6615 + o);
        player.controls().play();
        QCOMPARE(qint64(renderUntilIdle(player.queue()).size()), s + 6615 + o);
        QCOMPARE(player.status().playedFrames, s + 6615 + o);
    }

    void clearDuringAPauseIsSilentAtOnce()
    {
        Window w;
        w.form.setPauseBetweenSounds(milliseconds(400));
        w.read("sol");
        const size_t s = decodeShippedClip("s").size();
        const std::vector<float> before = w.render(s + 1000);
        QVERIFY(soundsLike(before, concat({expectedSound({"s"}), silence(1000)})));
        QTest::mouseClick(w.form.Command1, Qt::LeftButton);
        QVERIFY(!w.form.player().queue().active());
        QVERIFY(w.renderToTheEnd().empty()); // no fade: nothing was sounding
        // The next press starts with its first sound, as without a pause.
        w.form.setPauseBetweenSounds(milliseconds(0));
        w.read("la");
        QVERIFY(soundsLike(w.renderToTheEnd(), expectedSound({"l", "a"})));
    }

    // Paused inside a pause, the press goes on with the rest of it and then the next sound
    // whole: a fade-in belongs to a clip resumed in its middle only.
    void resumingInAPauseStartsTheNextSoundWhole()
    {
        Window w;
        w.form.setPauseBetweenSounds(milliseconds(400));
        w.read("sol");
        const size_t s = decodeShippedClip("s").size();
        QVERIFY(soundsLike(w.render(s + 1000), concat({expectedSound({"s"}), silence(1000)})));
        w.form.player().pause();
        QVERIFY(!w.form.player().queue().active()); // no fade: nothing was sounding
        QVERIFY(w.renderToTheEnd().empty());
        w.form.player().play();
        QVERIFY(soundsLike(w.renderToTheEnd(), concat({silence(17640 - 1000), expectedSound({"o"}),
                                                       silence(17640), expectedSound({"l"})})));
    }

    // s, o, l, 300 ms, then the word at the letters' loudness, its characters all highlighted.
    void wholeWordFollowsItsSounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<milliseconds>("pause");
        QTest::newRow("sol") << "sol" << QStringList{"s", "o", "l"} << milliseconds(0);
        QTest::newRow("hej, short pauses")
            << "hej" << QStringList{"h", "e", "j"} << milliseconds(150);
        QTest::newRow("\u00e5ka") << "\u00e5ka" << QStringList{"\u00e5", "k", "a"}
                                  << milliseconds(0);
        QTest::newRow("Sol with a capital")
            << "Sol" << QStringList{"S", "o", "l"} << milliseconds(0);
    }

    void wholeWordFollowsItsSounds()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(milliseconds, pause);
        Window w;
        w.form.setPauseBetweenSounds(pause);
        w.form.setSayWholeWord(true);
        w.read(text);
        const std::vector<float> letters = lettersOf(keys, pause.count() * 44100 / 1000);
        // Into the word: every character of the press is highlighted while it sounds.
        const std::vector<float> start = w.render(letters.size() + wordPauseFrames + 2000);
        QTRY_COMPARE(w.highlight(), (Range{0, 3}));
        const std::vector<float> all = concat({start, w.renderToTheEnd()});
        QVERIFY(all.size() > letters.size() + wordPauseFrames + 4410);
        QVERIFY(soundsLike(
            std::vector<float>(all.begin(), all.begin() + letters.size() + wordPauseFrames),
            concat({letters, silence(wordPauseFrames)})));
        const std::vector<float> word = tail(all, letters.size() + wordPauseFrames);
        QVERIFY(std::fabs(word.front()) < 0.01f); // starts from silence (faded in)
        const double wordLoudness = loudnessOf(word);
        for (const QString& key : keys) {
            const double letterLoudness = loudnessOf(expectedSound({key}));
            QVERIFY2(std::fabs(wordLoudness - letterLoudness) <= 1.0,
                     qPrintable(QStringLiteral("word %1 LUFS, %2 %3 LUFS")
                                    .arg(wordLoudness)
                                    .arg(key)
                                    .arg(letterLoudness)));
        }
        // The letters' own loudness, at the window's volume: the word is heard as loud.
        qInfo("%s: word %.2f LUFS, letters %.2f..%.2f", qPrintable(text), wordLoudness,
              loudnessOf(expectedSound({keys[0]})), loudnessOf(expectedSound({keys[2]})));
        QTRY_COMPARE(w.highlight(), Range{});
    }

    // The teacher's own recording of the word is heard in place of the speech, when it plays.
    void ownRecordingOfTheWordIsHeardInstead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("own"); // what ord/sol.mp3 is
        QTest::addColumn<bool>("heard");
        QTest::newRow("a recording") << "sol"
                                     << "tone" << true;
        QTest::newRow("typed with a capital") << "Sol"
                                              << "tone" << true;
        QTest::newRow("not an MP3 file") << "sol"
                                         << "garbage" << false;
        QTest::newRow("a symbolic link") << "sol"
                                         << "link" << false;
    }

    void ownRecordingOfTheWordIsHeardInstead()
    {
        QFETCH(QString, text);
        QFETCH(QString, own);
        QFETCH(bool, heard);
        Window w;
        const QString file = w.folders.wordFile("sol");
        const QString tone = w.folders.own.path() + "/tone.mp3";
        // Encoded in the process: a fork beside the window's X thread confuses ThreadSanitizer.
        clips::writeClip(QFile::encodeName(tone).toStdString(),
                         clips::MonoAudio{44100, sine(523, 0, 30000, 44100, 1, 0.3).samples});
        if (own == "tone") {
            QVERIFY(QFile::copy(tone, file));
        } else if (own == "garbage") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        } else {
            QVERIFY(QFile::link(tone, file));
        }
        w.form.setSayWholeWord(true);
        w.read(text);
        const std::vector<float> all = w.renderToTheEnd();
        const size_t wordStart = lettersOf({"s", "o", "l"}, 0).size() + wordPauseFrames;
        const std::vector<float> word = tail(all, wordStart);

        std::vector<float> recording;
        QFile f(tone);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto decoded = ClipDecoder::decode(f.handle());
        for (float s : decoded->samples)
            recording.push_back(s * PlayerSettings().leftGain());
        if (heard) {
            QVERIFY(soundsLike(word, recording));
        } else {
            // The speech instead, as loud as the letters.
            QVERIFY(word.size() != recording.size());
            QVERIFY(std::fabs(loudnessOf(word) - loudnessOf(expectedSound({"o"}))) <= 1.0);
        }
    }

    void clearingThePaperDuringTheWordCutsItLikeAClip()
    {
        Window w;
        w.form.setSayWholeWord(true);
        w.read("sol");
        const size_t wordStart = lettersOf({"s", "o", "l"}, 0).size() + wordPauseFrames;
        const std::vector<float> before = w.render(wordStart + 3000);
        QCOMPARE(before.size(), wordStart + 3000);
        QTest::mouseClick(w.form.Command1, Qt::LeftButton);
        QCOMPARE(w.highlight(), Range{});
        const std::vector<float> after = w.renderToTheEnd();
        QCOMPARE(after.size(), PlaybackQueue::fadeFrames);
        QVERIFY(std::fabs(after.back()) < 0.005f);
        QVERIFY(w.renderToTheEnd().empty());
    }

    // What the paper shows while the word sounds: all of the press inverted, the press before
    // not.
    void theWholePressIsHighlightedOnThePaperWhileTheWordSounds()
    {
        Window w;
        QVERIFY(showActive(w.form));
        w.read("ab");
        w.form.setSayWholeWord(true);
        w.read("sol");
        const size_t wordStart = lettersOf({"a", "b", "s", "o", "l"}, 0).size() + wordPauseFrames;
        w.render(wordStart - 100); // the pause after the l: the l is highlighted
        QTRY_COMPARE(w.highlight(), (Range{4, 1}));
        w.render(1000);
        QTRY_COMPARE(w.highlight(), (Range{2, 3}));
        QTRY_VERIFY(!w.form.Label5->repaintPending());
        const QImage marked = w.form.Label5->grab().toImage();
        const QFontMetrics metrics(w.form.Label5->font());
        const int top = w.form.Label5->insets().top() + 1; // above the letters' ink
        const auto at = [&](const QString& before, int dx) {
            return QPoint(w.form.Label5->insets().left() + metrics.horizontalAdvance(before) + dx,
                          top);
        };
        QCOMPARE(marked.pixelColor(at("", 1)), QColor(Qt::white));      // the a before
        QCOMPARE(marked.pixelColor(at("ab", 1)), QColor(Qt::black));    // s
        QCOMPARE(marked.pixelColor(at("abs", 1)), QColor(Qt::black));   // o
        QCOMPARE(marked.pixelColor(at("absol", 2)), QColor(Qt::white)); // after the l
    }

    // The same from the command line, into a WAV file.
    void renderToolPausesAndSaysTheWord_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<size_t>("between");
        QTest::addColumn<bool>("word");
        QTest::newRow("--paus 150") << QStringList{"--paus", "150"} << size_t(6615) << false;
        QTest::newRow("--paus 400") << QStringList{"--paus", "400"} << size_t(17640) << false;
        QTest::newRow("--hela-ordet") << QStringList{"--hela-ordet"} << size_t(0) << true;
    }

    void renderToolPausesAndSaysTheWord()
    {
        QFETCH(QStringList, args);
        QFETCH(size_t, between);
        QFETCH(bool, word);
        QTemporaryDir dir;
        const QString wav = dir.path() + "/sol.wav";
        QProcess render;
        render.start(LJUDORA_RENDER, args << "--out" << wav << "sol");
        QVERIFY(render.waitForFinished(60000));
        QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
        const QString keys = QString::fromUtf8(render.readAllStandardOutput()).split('\n').first();
        QCOMPARE(keys, word ? QStringLiteral("s o l ord\\sol") : QStringLiteral("s o l"));
        const std::vector<float> heard = readWav(wav).channel(0);
        std::vector<float> expected;
        for (const QString key : {"s", "o", "l"}) {
            if (!expected.empty())
                expected.insert(expected.end(), between, 0.0f);
            const auto clip = expectedSound({key});
            expected.insert(expected.end(), clip.begin(), clip.end());
        }
        const size_t letters = expected.size();
        if (word)
            expected.insert(expected.end(), wordPauseFrames, 0.0f);
        QVERIFY(heard.size() >= expected.size());
        QVERIFY(soundsLike(std::vector<float>(heard.begin(), heard.begin() + expected.size()),
                           expected, 1.0f / 32768 + 1e-6f));
        if (word)
            QVERIFY(std::fabs(loudnessOf(tail(heard, expected.size())) -
                              loudnessOf(expectedSound({"o"}))) <= 1.0);
        else
            QCOMPARE(heard.size(), letters);
    }

    void renderToolRefusesAPauseThatIsNoNumberOfMilliseconds_data()
    {
        QTest::addColumn<QString>("pause");
        for (const char* bad : {"x", "-1", "2001", "1.5", ""})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }

    void renderToolRefusesAPauseThatIsNoNumberOfMilliseconds()
    {
        QFETCH(QString, pause);
        QTemporaryDir dir;
        QProcess render;
        render.start(LJUDORA_RENDER, {"--paus", pause, "--out", dir.path() + "/x.wav", "sol"});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 2);
        QVERIFY(!QFile::exists(dir.path() + "/x.wav"));
    }
};

QTEST_MAIN(PaceTest)
#include "tst_pace.moc"
