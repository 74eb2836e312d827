/*
 * Drives TalkPass with a recording text box and a recording player and checks what each pass
 * leaves behind. A pass test builds its own Fixture, puts text in the box, runs the pass and then
 * compares the player's noted calls, the cells and the box. A pass that succeeds empties the box,
 * plays once and puts the position and prepared cells back to 1 and 0, while a failed one stays
 * halfway until abandon() is called. The last tests use no pass and check the conversions between
 * numbers and text directly.
 */
#include "CellNumbers.h"
#include "Error.h"
#include "TalkPass.h"
#include "support/RecordingPlayer.h"

#include <QTest>
#include <cmath>

using namespace ljudora;
using namespace ljudora::test;

class TalkPassTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The order of these members matters: pass is built last because its initialiser takes the
        // cells, the box and the player declared above it.
        PlainTalkState state;
        RecordingTextBox box;
        RecordingPlayer player;
        TalkPass pass{state.cells(), box, player};

        // Replaces whatever the box holds and runs one pass. An exception from run() goes on to
        // the caller, and the same Fixture can be typed into again to test what carries over
        // between passes.
        void type(const QString& text)
        {
            box.value = text;
            pass.run();
        }
    };

private slots:
    // The length expected is the UTF-16 length of the typed text plus one, because the pass puts a
    // blank behind the text as a sentinel. "back" has four characters and so gives "5", though
    // only three keys sound.
    void readsTypedTextIntoKeysPaperAndCells_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("lastKey");

        // Takes the last key from the key list, so a row can't contradict itself about the clip
        // the pass ends on.
        const auto row = [](const char* name, const QString& typed, const QStringList& keys,
                            const char* length) {
            QTest::newRow(name) << typed << keys << QString::fromLatin1(length)
                                << (keys.isEmpty() ? QString() : keys.last());
        };
        row("single letter", "a", {"a"}, "2");
        // A blank sounds as the key "ms", and the sentinel adds no such key of its own: one typed
        // blank gives one "ms" but the length "2".
        row("one blank", " ", {"ms"}, "2");
        row("three letters", "abc", {"a", "b", "c"}, "4");
        row("c-k pair", "back", {"b", "a", "k"}, "5");
        row("c-k pair inside", "sticka", {"s", "t", "i", "k", "a"}, "7");
        row("c without k", "ca", {"c", "a"}, "3");
        row("doubled c", "cc", {"c"}, "3");
        // Both rules meet here. The c before a k gives no key, and the two k that follow merge
        // into one, so three characters leave a single "k".
        row("c-k pair then k", "ckk", {"k"}, "4");
        row("doubled letter", "book", {"b", "o", "k"}, "5");
        // Merging goes by pairs, not by whole runs: the first two a give one key and the third
        // gives another.
        row("tripled letter", "aaa", {"a", "a"}, "4");
        row("upper-case C is no c", "Ck", {"C", "k"}, "3");
        row("upper-case K is no k", "cK", {"c", "K"}, "3");
        row("case differs, no pair", "Aa", {"A", "a"}, "3");
        // Blanks are exempt from the doubling rule, so each of the two gives its own "ms".
        row("blanks never merge", "a  b", {"a", "ms", "ms", "b"}, "5");
        row("two words", "hello world", {"h", "e", "l", "o", "ms", "w", "o", "r", "l", "d"}, "12");
        row("Swedish letters", QString::fromUtf8("åäö"), {"å", "ä", "ö"}, "4");
        row("trailing blank", "a ", {"a", "ms"}, "3");
        // A character outside the BMP is two UTF-16 code units, so two keys.
        row("emoji", QString::fromUtf8("😀"), {QString(QChar(0xd83d)), QString(QChar(0xde00))}, "3");
        // The units run d83d, de00, d83d, de00. No two neighbours are equal, so nothing merges and
        // all four stay, with the sentinel making the length 5.
        row("doubled emoji halves stay apart", QString::fromUtf8("😀😀"),
            {QString(QChar(0xd83d)), QString(QChar(0xde00)), QString(QChar(0xd83d)),
             QString(QChar(0xde00))},
            "5");
    }

    void readsTypedTextIntoKeysPaperAndCells()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, length);
        QFETCH(QString, lastKey);

        Fixture f;
        f.type(typed);

        // The keys may be fewer than the characters, but the paper must hold the typed text
        // unchanged, merged letters included.
        QCOMPARE(f.player.appendedKeys(), keys);
        QCOMPARE(toQString(f.state.paper.text()), typed);
        QCOMPARE(toQString(f.state.length.text()), length);
        QCOMPARE(toQString(f.state.clipKey.text()), lastKey);
        // Position and prepared must be back at their starting values, or the next pass would not
        // begin at the first character.
        QCOMPARE(toQString(f.state.position.text()), QStringLiteral("1"));
        QCOMPARE(toQString(f.state.prepared.text()), QStringLiteral("0"));
        QCOMPARE(f.box.value, QString());
        QCOMPARE(f.box.focusCount, 1);
        QCOMPARE(f.player.plays, 1);
        QCOMPARE(f.player.calls.last(), QStringLiteral("play"));
    }

    // Fixes the exact call order: three calls for each key, then controls and play once at the
    // end. The call numbers in the failure test below count on this order.
    void callsThePlayerInOrderPerKeyThenPlaysOnce()
    {
        Fixture f;
        f.type("ab");
        const QStringList expected{"newMedia bokstäver\\a.mp3",
                                   "currentPlaylist",
                                   "appendItem bokstäver\\a.mp3",
                                   "newMedia bokstäver\\b.mp3",
                                   "currentPlaylist",
                                   "appendItem bokstäver\\b.mp3",
                                   "controls",
                                   "play"};
        QCOMPARE(f.player.calls, expected);
    }

    // With nothing in the box the pass must return before it touches anything. The length cell is
    // still empty rather than "1", which shows that no sentinel was counted.
    void emptyTextChangesNothing()
    {
        Fixture f;
        f.type(QString());
        QCOMPARE(f.player.calls, QStringList());
        QCOMPARE(f.box.focusCount, 0);
        QCOMPARE(toQString(f.state.length.text()), QString());
        QCOMPARE(toQString(f.state.position.text()), QStringLiteral("1"));
        QCOMPARE(toQString(f.state.prepared.text()), QStringLiteral("0"));
        QCOMPARE(toQString(f.state.paper.text()), QString());
    }

    // The paper grows from pass to pass, but the length cell describes the latest text alone: "ab"
    // and its sentinel give "3". The recorder isn't reset in between, so its keys and plays add up
    // over both passes.
    void secondPassAppendsAfterTheFirstWithoutSeparator()
    {
        Fixture f;
        f.type("abc");
        f.type("ab");
        QCOMPARE(f.player.appendedKeys(), (QStringList{"a", "b", "c", "a", "b"}));
        QCOMPARE(toQString(f.state.paper.text()), QStringLiteral("abcab"));
        QCOMPARE(toQString(f.state.length.text()), QStringLiteral("3"));
        QCOMPARE(f.player.plays, 2);
    }

    void failureStopsThePassWhereItHappened_data()
    {
        QTest::addColumn<int>("failAtCall");
        QTest::addColumn<QStringList>("appendedBefore");
        QTest::addColumn<QString>("paperBefore");
        // "abc": calls 1-3 are for a, 4-6 for b, 7-9 for c, 10 controls, 11 play.
        QTest::newRow("first newMedia") << 1 << QStringList{} << "a";
        // Call 5 belongs to b, whose newMedia was call 4. Only a is queued by then, yet the paper
        // already reads "ab", because a character is written before its clip is asked for.
        QTest::newRow("second currentPlaylist") << 5 << QStringList{"a"} << "ab";
        QTest::newRow("third appendItem") << 9 << QStringList{"a", "b"} << "abc";
        QTest::newRow("controls") << 10 << QStringList{"a", "b", "c"} << "abc";
        QTest::newRow("play") << 11 << QStringList{"a", "b", "c"} << "abc";
    }

    void failureStopsThePassWhereItHappened()
    {
        QFETCH(int, failAtCall);
        QFETCH(QStringList, appendedBefore);
        QFETCH(QString, paperBefore);

        Fixture f;
        f.player.failAtCall = failAtCall;
        f.box.value = "abc";
        QVERIFY_THROWS_EXCEPTION(PlayerError, f.pass.run());

        QCOMPARE(f.player.appendedKeys(), appendedBefore);
        QCOMPARE(toQString(f.state.paper.text()), paperBefore);
        QCOMPARE(toQString(f.state.prepared.text()), QStringLiteral("1")); // left mid-pass
        QCOMPARE(f.box.value, QStringLiteral("abc ")); // not emptied, sentinel still there
        QCOMPARE(f.box.focusCount, 0);
        QCOMPARE(f.player.plays, 0);

        // The way back: the sentinel is taken back, and the next pass ends and reads the text
        // again in full.
        f.pass.abandon();
        QCOMPARE(f.box.value, QStringLiteral("abc"));
        QCOMPARE(toQString(f.state.prepared.text()), QStringLiteral("0"));
        // Zero turns the planned failure off. The recorded keys are dropped as well, so that the
        // comparison below sees those of the second pass alone.
        f.player.failAtCall = 0;
        f.player.appended.clear();
        f.type("ab");
        QCOMPARE(f.player.appendedKeys(), (QStringList{"a", "b"}));
        // What the failed pass wrote on the paper stays there, and the new text goes behind it.
        QCOMPARE(toQString(f.state.paper.text()), paperBefore + "ab");
        QCOMPARE(toQString(f.state.position.text()), QStringLiteral("1"));
        QCOMPARE(toQString(f.state.prepared.text()), QStringLiteral("0"));
    }

    // The prepared cell is read as a number before the player is used, so the bad text must
    // surface as a ConversionError with no call noted.
    void cellThatIsNoNumberFailsTheRead()
    {
        Fixture f;
        f.state.prepared.setText(u"x");
        f.box.value = "a";
        QVERIFY_THROWS_EXCEPTION(ConversionError, f.pass.run());
        QCOMPARE(f.player.calls, QStringList());
    }

    // 32768 characters and the sentinel give 32769, which is past 32767, the largest signed 16-bit
    // number. The length must neither wrap nor cut the text short.
    void longTextIsReadWhole()
    {
        QString text;
        for (int i = 0; i < 32768; ++i)
            text.append(QChar(u"abcdefghij klmnop"[i % 17]));
        Fixture f;
        f.type(text);
        QCOMPARE(toQString(f.state.paper.text()), text);
        QCOMPARE(toQString(f.state.length.text()), QStringLiteral("32769"));
        QCOMPARE(f.player.plays, 1);
    }

    void numbersAreReadAndWrittenAsPlainDecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<int>("asInt");
        QTest::newRow("one") << "1" << 1.0 << 1;
        QTest::newRow("large") << "32769" << 32769.0 << 32769;
        QTest::newRow("half rounds to even") << "2.5" << 2.5 << 2;
        QTest::newRow("blank around") << " 7 " << 7.0 << 7;
        QTest::newRow("no-break and ideographic blanks")
            << QString::fromUtf8("\u00a07\u3000") << 7.0 << 7;
        QTest::newRow("plus sign") << "+3" << 3.0 << 3;
        // Halves go to the even neighbour on both sides of zero: 2.5 gives 2 and -2.5 gives -2.
        QTest::newRow("negative half rounds to even") << "-2.5" << -2.5 << -2;
        QTest::newRow("exponent") << "1.5e1" << 15.0 << 15;
        QTest::newRow("fraction only") << ".5" << 0.5 << 0;
    }

    void numbersAreReadAndWrittenAsPlainDecimalText()
    {
        QFETCH(QString, text);
        QFETCH(double, asFloat);
        QFETCH(int, asInt);
        QCOMPARE(readFloat(toReaderText(text)), asFloat);
        QCOMPARE(readInt32(toReaderText(text)), asInt);
        QVERIFY_THROWS_EXCEPTION(ConversionError, readFloat(u""));
        // 3000000000 is a well-formed number but lies above 2147483647, so it must be refused
        // rather than wrapped.
        QVERIFY_THROWS_EXCEPTION(ConversionError, readInt32(u"3000000000"));
        QCOMPARE(toQString(floatText(100000000.0)), QStringLiteral("100000000"));
    }

    void textsThatAreNoNumberAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        // "1e999" has the form of a number but is too large for a double, and "1,5" shows that a
        // comma is not taken as the decimal sign.
        for (const char* text : {"", " ", "1e", "1,5", "1.5.", "inf", "nan", "0x10", "1 2", "e5",
                                 "\xd9\xa3" /* Arabic-Indic three */, "1e999"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void textsThatAreNoNumberAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ConversionError, readFloat(toReaderText(text)));
    }

    void wholeAndOtherNumbersAsText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -42.0 << "-42";
        QTest::newRow("fraction") << 3.5 << "3.5";
        QTest::newRow("beyond whole-number text") << 1e20 << "1e+20";
        // The sum is 0.30000000000000004 as a double. Kept to fifteen significant digits, it
        // becomes "0.3".
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
    }

    void wholeAndOtherNumbersAsText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(toQString(floatText(value)), text);
        // What the desktop's own number text gives for the same value.
        QCOMPARE(toQString(floatText(value)), value == std::floor(value) && std::fabs(value) < 9e15
                                                  ? QString::number(static_cast<qint64>(value))
                                                  : QString::number(value, 'g', 15));
    }
};

// Nothing here opens a window, so the run needs no GUI application and no display.
QTEST_GUILESS_MAIN(TalkPassTest)
#include "tst_talkpass.moc"
