// What the window shows of what sounds: the letter highlighted on the paper, the strip's play
// that replays the last word, and the status line. The window plays offline here and the test
// renders its sound, so every position is exact.

#include "ClipPlayer.h"
#include "Form1.h"
#include "Label.h"
#include "PlayerStrip.h"
#include "fixtures/ClipDir.h"
#include "support/ReadingRules.h"
#include "support/ShippedSound.h"
#include "support/ShowActive.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace ljudora;
using Range = Label::Range;
using test::expectedSound;
using test::soundsLike;

// Drives a Form1 whose output is offline, clicking its buttons as a user would and pulling frames
// out of its player's queue by hand. Playback gets only as far as the frames a test renders, so a
// test reads a text, renders up to the moment it wants and then compares the highlight, the status
// line or the rendered sound. What follows from rendering is mostly polled with QTRY_COMPARE,
// which keeps the event loop running until the window has caught up. The last status tests need no
// sound: they hand a PlaybackStatus straight to a strip.
Q_DECLARE_METATYPE(Label::Range)

namespace {
// The decoded sample count serves as a frame count, so these lengths can be added up and passed to
// Window::render to reach a place inside a chosen clip.
size_t shippedFrames(const QString& key)
{
    return test::decodeShippedClip(key).size();
}

struct Window
{
    Form1 form{Form1Options::withOutput(OutputTarget::offline())};

    // Each call replaces the text in Text1 but adds to the paper and the playlist: after "ab" and
    // "sol" the o is playlist item 3 and stands at offset 3 on the paper.
    void read(const QString& text)
    {
        form.Text1->setText(text);
        QTest::mouseClick(form.play, Qt::LeftButton);
        // Clips are decoded on a thread of their own; rendered positions are exact once they are.
        QVERIFY(form.player().waitUntilDecoded(std::chrono::seconds(30)));
    }
    // Exactly `frames` frames, as the output thread would take them.
    void render(size_t frames)
    {
        // One float for each channel of each frame. The samples are thrown away; what counts is
        // that the queue's position moves on.
        std::vector<float> buffer(frames * outputChannels);
        form.player().queue().render(buffer.data(), frames);
    }
    std::vector<float> renderToTheEnd() { return test::renderUntilIdle(form.player().queue()); }
    QToolButton* stripPlay() const
    {
        // The strip's focus chain runs display, play, stop, so these helpers and the status tests
        // depend on that order. The cast gives null if something other than a tool button stands
        // there.
        return qobject_cast<QToolButton*>(form.WindowsMediaPlayer1->focusChain().at(1));
    }
    QToolButton* stripStop() const
    {
        return qobject_cast<QToolButton*>(form.WindowsMediaPlayer1->focusChain().at(2));
    }
    // An empty Range{} means that nothing is highlighted.
    Range highlight() const { return form.Label5->highlight(); }
};
} // namespace

class SoundingTest : public QObject
{
    Q_OBJECT

private slots:
    void highlightIsWhatTheSoundingClipSounds_data()
    {
        // The item index counts clips over all passes, while "at" counts characters on the paper.
        // The two part ways where one clip covers several letters: "back" is three clips, b, a and
        // ck, so item 2 marks two characters from offset 2.
        QTest::addColumn<QStringList>("passes");
        QTest::addColumn<int>("item"); // playlist index to stop inside
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("at");
        QTest::newRow("the k of back is ck") << QStringList{"back"} << 2 << "ck" << 2;
        QTest::newRow("first letter") << QStringList{"back"} << 0 << "b" << 0;
        QTest::newRow("doubled letter") << QStringList{"alla"} << 1 << "ll" << 1;
        QTest::newRow("the blank of a pause") << QStringList{"a b"} << 1 << " " << 1;
        QTest::newRow("second pass on the paper") << QStringList{"ab", "sol"} << 3 << "o" << 3;
    }

    void highlightIsWhatTheSoundingClipSounds()
    {
        QFETCH(QStringList, passes);
        QFETCH(int, item);
        QFETCH(QString, marked);
        QFETCH(int, at);
        Window w;
        QStringList keys;
        for (const QString& text : passes) {
            w.read(text);
            // Keys are gathered in reading order, pass after pass, so that an index into them is
            // also the playlist index.
            keys += test::readingKeys(text);
        }
        QCOMPARE(w.highlight(), Range{}); // nothing before a sound is heard
        // The whole clips before the item plus half of the item itself: for item 2 of "back" that
        // is all of b, all of a and half of ck, well away from either edge of the clip.
        size_t before = 0;
        for (int i = 0; i < item; ++i)
            before += shippedFrames(keys[i]);
        w.render(before + shippedFrames(keys[item]) / 2);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QTRY_COMPARE(w.highlight(), (Range{at, marked.size()}));
        QCOMPARE(w.form.Label5->caption().mid(at, marked.size()), marked);

        w.renderToTheEnd();
        QTRY_COMPARE(w.highlight(), Range{});
    }

    void highlightIsDrawnInvertedOnThePaper()
    {
        Window w;
        QVERIFY(test::showActive(w.form));
        w.read("back");
        // Taken before any frame is rendered, so it shows the same paper without a highlight.
        const QImage idle = w.form.Label5->grab().toImage();
        w.render(shippedFrames("b") + shippedFrames("a") + 100);
        QTRY_COMPARE(w.highlight(), (Range{2, 2}));
        const QImage marked = w.form.Label5->grab().toImage();
        // Just right of the start of "ck", above the letters' ink: paper white, then black.
        const QFontMetrics metrics(w.form.Label5->font());
        const QPoint inCk(w.form.Label5->insets().left() + metrics.horizontalAdvance("ba") + 1,
                          w.form.Label5->insets().top() + 1);
        QCOMPARE(idle.pixelColor(inCk), QColor(Qt::white));
        QCOMPARE(marked.pixelColor(inCk), QColor(Qt::black));
        // The same height over the a must stay white: only the sounding letters are inverted, not
        // the whole line.
        const QPoint inBa(w.form.Label5->insets().left() + metrics.horizontalAdvance("b") + 1,
                          inCk.y()); // above the a
        QCOMPARE(marked.pixelColor(inBa), QColor(Qt::white));
    }

    void clearingThePaperEndsTheHighlight()
    {
        Window w;
        w.read("sol");
        w.render(shippedFrames("s") / 2);
        QTRY_COMPARE(w.highlight(), (Range{0, 1}));
        QTest::mouseClick(w.form.Command1, Qt::LeftButton);
        // Compared at once, without polling: the highlight has to be gone by the time the click
        // returns.
        QCOMPARE(w.highlight(), Range{});
        w.renderToTheEnd();
        // Gives a late position update time to arrive; without the wait the next check could pass
        // before a stale update put the highlight back.
        QTest::qWait(20);
        QCOMPARE(w.highlight(), Range{});
    }

    void stripPlayAfterTheEndReplaysTheLastPass()
    {
        Window w;
        w.read("ab");
        w.read("sol");
        // Plays both passes out first, so that the replay below can be told from a first playing:
        // it must hold "sol" alone.
        QVERIFY(soundsLike(w.renderToTheEnd(), expectedSound({"a", "b", "s", "o", "l"})));
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton);
        QVERIFY(soundsLike(w.renderToTheEnd(), expectedSound({"s", "o", "l"})));
        // Again, and the highlight follows the replay.
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton);
        w.render(shippedFrames("s") + shippedFrames("o") / 2);
        // The paper reads "absol", so the replayed o is marked at offset 3, its place on the
        // paper, and not at 1, its place in the word.
        QTRY_COMPARE(w.highlight(), (Range{3, 1}));
    }

    void stripPlayAfterStopReplaysFromTheFirstClip()
    {
        Window w;
        w.read("hej");
        // Stops inside the second clip, so a replay that merely went on from there would lack the
        // h.
        w.render(shippedFrames("h") + 100);
        QTest::mouseClick(w.stripStop(), Qt::LeftButton);
        QVERIFY(w.renderToTheEnd().size() <= PlaybackQueue::fadeFrames); // the stop's fade
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton);
        QVERIFY(soundsLike(w.renderToTheEnd(), expectedSound({"h", "e", "j"})));
    }

    void stripPlayAfterPauseGoesOnWhereItStopped()
    {
        Window w;
        w.read("sol");
        const size_t heardBefore = shippedFrames("s") + 200;
        w.render(heardBefore);
        QTRY_COMPARE(w.form.WindowsMediaPlayer1->displayText(), QStringLiteral("Spelar: o"));
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton); // pauses
        QTRY_COMPARE(w.form.WindowsMediaPlayer1->displayText(), QStringLiteral("Pausad"));
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton);
        std::vector<float> rest = expectedSound({"s", "o", "l"});
        // Drops the frames already heard, all of s and 200 of o, leaving what an undisturbed pass
        // would still have to play.
        rest.erase(rest.begin(), rest.begin() + static_cast<long>(heardBefore));
        const std::vector<float> heard = w.renderToTheEnd();
        // Resumed, not replayed: what was left (with the pause's fades), not the whole word.
        QVERIFY(heard.size() < expectedSound({"s", "o", "l"}).size());
        QVERIFY(heard.size() >= rest.size());
        // Only the last 1000 samples are compared, since the fades change the sound around the
        // pause. The size check above makes sure that heard is no shorter than rest.
        QVERIFY(soundsLike({heard.end() - 1000, heard.end()}, {rest.end() - 1000, rest.end()}));
    }

    void talkPassStillPlaysOnlyWhatIsNew()
    {
        Window w;
        // The first pass is played out before the second is read, so any sound of "ab" after that
        // would be a replay.
        w.read("ab");
        w.renderToTheEnd();
        w.read("sol");
        QVERIFY(soundsLike(w.renderToTheEnd(), expectedSound({"s", "o", "l"})));
    }

    void stripPlayWithAnEmptyPlaylistDoesNothing()
    {
        Window w;
        w.read("ab");
        w.renderToTheEnd();
        QTest::mouseClick(w.form.Command1, Qt::LeftButton);
        QTest::mouseClick(w.stripPlay(), Qt::LeftButton);
        QVERIFY(w.renderToTheEnd().empty());
    }

    void statusLineInPlainSwedish()
    {
        Window w;
        const PlayerStrip& strip = *w.form.WindowsMediaPlayer1;
        QCOMPARE(strip.displayText(), QStringLiteral("Stoppad"));
        w.read("h\u00a9a");
        // Half of h is rendered, before the pass reaches the character without a clip, so the line
        // still names the letter.
        w.render(shippedFrames("h") / 2);
        QTRY_COMPARE(strip.displayText(), QStringLiteral("Spelar: h"));
        w.renderToTheEnd();
        QTRY_COMPARE(strip.displayText(), QStringLiteral("Inget ljud f\u00f6r \u00a9"));
        w.read("a");
        // No frame of the new pass has been rendered: starting it is enough to replace the note.
        QTRY_COMPARE(strip.displayText(), QStringLiteral("Spelar: a")); // the note has ended
    }

    void statusNamesACharacterPastFfffWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        // Each half is a key with no clip; the note names the character. The face is in the
        // display's font, the flamingo is not.
        QTest::newRow("shown") << "a\U0001F600"
                               << "Inget ljud f\u00f6r \U0001F600";
        // In UTF-16 this is the pair D83E DDA9. The line has to join the halves into 1F9A9 and not
        // name either one alone.
        QTest::newRow("not shown") << "a\U0001F9A9"
                                   << "Inget ljud f\u00f6r U+1F9A9";
    }

    void statusNamesACharacterPastFfffWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        Window w;
        w.read(typed);
        w.renderToTheEnd();
        QTRY_COMPARE(w.form.WindowsMediaPlayer1->displayText(), line);
        QCOMPARE(w.form.Label5->caption(), typed);
    }

    void statusNamesWhatItCannotShowByCodePoint_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::newRow("letter") << "\u00e5"
                                << "Inget ljud f\u00f6r \u00e5";
        // The blank's clip key is "ms", and the line spells it out as a word because a blank at
        // the end could not be seen.
        QTest::newRow("blank") << "ms"
                               << "Inget ljud f\u00f6r mellanslag";
        // Not in the test's font set (DejaVu Sans has the faces, not these).
        QTest::newRow("no glyph") << "\u4e2d"
                                  << "Inget ljud f\u00f6r U+4E2D";
        QTest::newRow("no glyph, past U+FFFF") << "\U0001F9A9"
                                               << "Inget ljud f\u00f6r U+1F9A9";
        // Written out raw, this character would reverse the text that follows it, so its code
        // point is expected instead.
        QTest::newRow("direction override") << "\u202e"
                                            << "Inget ljud f\u00f6r U+202E";
        QTest::newRow("control") << "\u0007"
                                 << "Inget ljud f\u00f6r U+0007";
    }

    void statusNamesWhatItCannotShowByCodePoint()
    {
        QFETCH(QString, key);
        QFETCH(QString, line);
        PlayerStrip strip;
        PlaybackStatus status;
        status.skippedClip = test::ClipDir::clipPath(key);
        // Goes by the row's name, so a new row that relies on a missing glyph must start with "no
        // glyph" to get this check. toUcs4 joins a surrogate pair into the one code point that is
        // looked up.
        if (QByteArray(QTest::currentDataTag()).startsWith("no glyph")) {
            const QFontMetrics metrics(strip.focusChain().first()->font());
            QVERIFY2(!metrics.inFontUcs4(key.toUcs4().first()),
                     "the test's font set has this glyph after all");
        }
        strip.showStatus(status);
        QCOMPARE(strip.displayText(), line);
        QCOMPARE(strip.focusChain().first()->accessibleName(), line);
    }

    void aLongStatusEndsInAnEllipsis()
    {
        Window w;
        PlayerStrip& strip = *w.form.WindowsMediaPlayer1;
        PlaybackStatus status;
        status.activity = PlaybackStatus::Activity::Playing;
        status.currentClip = test::ClipDir::clipPath("a");
        // A key of 200 letters makes the note far wider than the display, so the line has to be
        // shortened.
        status.skippedClip = test::ClipDir::clipPath(QString(200, u'x'));
        strip.showStatus(status);
        QVERIFY(strip.displayText().endsWith(QChar(0x2026)));
        QLabel* display = qobject_cast<QLabel*>(strip.focusChain().first());
        // The ellipsis alone does not prove a fit; the shortened text is also measured in the
        // display's own font.
        QVERIFY(display->fontMetrics().horizontalAdvance(strip.displayText()) <= display->width());
        // A screen reader still gets all of it.
        QVERIFY(display->accessibleName().endsWith(QString(200, u'x')));
    }
};

// Widgets need a full QApplication, which this macro creates. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(SoundingTest)
#include "tst_sounding.moc"
