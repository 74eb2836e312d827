// Keys and clicks reaching the window: a click held across the focus tick, Enter with a
// modifier held, typing as soon as the window is up, and typed characters named in messages.
// The focus tick is fired by hand, so nothing here waits for the timer.

#include "ClipPlayer.h"
#include "Form1.h"
#include "Label.h"
#include "MessageText.h"
#include "PlayerStrip.h"
#include "support/ShowActive.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

using namespace ljudora;
using namespace Qt::StringLiterals;
using ljudora::test::showActive;

namespace {
// An upper bound for waitUntilIdle, whose result the test checks, so a stuck player fails the test
// instead of hanging it.
constexpr auto playbackTimeout = std::chrono::seconds(30);

// The timer's tick, as the timer itself delivers it.
bool tick(Form1& form)
{
    // QTimer::timeout is a private signal that code outside the timer cannot emit, so it is called
    // by name. Timer and test share a thread, so directly connected slots have run when this
    // returns. It gives false when no such method is found, which is why callers check it.
    return QMetaObject::invokeMethod(form.Timer1, "timeout");
}

// What the program writes to stderr while this lives.
class StderrCapture
{
public:
    // Keeps a duplicate of the present stderr before descriptor 2 is pointed at the file. The
    // members are set in declaration order, so saved_ is taken first.
    explicit StderrCapture(const QString& path)
        : saved_(::dup(STDERR_FILENO)),
          file_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
        // Text buffered before the capture belongs to the old stderr and must leave before the
        // switch.
        std::fflush(stderr);
        ::dup2(file_, STDERR_FILENO);
    }
    // Flushes while descriptor 2 still leads to the file, then puts the old stderr back. The log
    // is complete once the object is gone, so read it after that.
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(file_);
    }
    // A copy would close the same two descriptors a second time.
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int saved_;
    int file_;
};

// The two ways of holding a button down. They differ in the setup: the key goes to a button that
// was given the focus first, the mouse press brings the focus itself.
enum class Press
{
    Mouse,
    Space
};
} // namespace

// Lets Press be a column in a test's data table. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Press)

class InputTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared before form, whose initialiser uses its path. Members are destroyed in reverse
        // order, so the form is gone before the folder with its WAV file is removed.
        QTemporaryDir tmp;
        Form1 form{Form1Options::withOutput(OutputTarget::wavFile(tmp.path() + "/heard.wav"))};

        // A running timer could fire inside any processEvents or QTRY loop and move the focus
        // between two checks.
        Fixture()
        {
            // Ticks come only from the test.
            form.Timer1->stop();
        }
        // Searches the player at every depth, so buttons nested in inner widgets are found too.
        QList<QAbstractButton*> stripButtons() const
        {
            return form.WindowsMediaPlayer1->findChildren<QAbstractButton*>();
        }
    };

private slots:
    // A failure here makes QTest skip the tests, so a run without an X display ends with one clear
    // cause.
    void initTestCase() { QVERIFY(qEnvironmentVariableIsSet("DISPLAY")); }

    void aTickWithNothingHeldMovesTheFocusAtOnce()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        // The timer itself is stopped, so its interval and its repeating are checked as settings.
        // The ticks below are sent by hand.
        QCOMPARE(f.form.Timer1->interval(), Form1::focusIntervalMs);
        QVERIFY(!f.form.Timer1->isSingleShot());
        // Three starting places: both buttons of the form and the last widget in the player's own
        // focus chain.
        for (QWidget* away : QList<QWidget*>{f.form.play, f.form.Command1,
                                             f.form.WindowsMediaPlayer1->focusChain().last()}) {
            away->setFocus();
            // Proves that the focus really left Text1; otherwise the check after the tick would
            // pass without any move.
            QCOMPARE(QApplication::focusWidget(), away);
            QVERIFY(tick(f.form));
            QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        }
    }

    // Three controls by two ways of pressing make six rows. "strip" is no object name: it stands
    // for every button in the player.
    void aClickHeldAcrossTheTickRunsOnceThenTheFocusMoves_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Press>("press");
        for (const char* control : {"play", "Command1", "strip"}) {
            QTest::addRow("%s by mouse", control) << control << Press::Mouse;
            QTest::addRow("%s by Space", control) << control << Press::Space;
        }
    }

    // Presses, ticks, checks that nothing moved, releases, and then expects one click followed by
    // the move to Text1. The strip rows repeat this for each button in the same window.
    void aClickHeldAcrossTheTickRunsOnceThenTheFocusMoves()
    {
        QFETCH(QString, control);
        QFETCH(Press, press);
        Fixture f;
        QVERIFY(showActive(f.form));
        QList<QAbstractButton*> buttons;
        if (control == "strip")
            buttons = f.stripButtons();
        else
            buttons << f.form.findChild<QPushButton*>(control);
        // findChild gives null when no child has the name, and a list holding a null is not empty,
        // so both are checked.
        QVERIFY(!buttons.isEmpty() && buttons.first());

        for (QAbstractButton* button : buttons) {
            const QString name = button->accessibleName() + button->text();
            // Set anew in each round, so that a click that reads the box has something to read.
            f.form.Text1->setText("hej");
            QSignalSpy clicks(button, &QAbstractButton::clicked);
            if (press == Press::Mouse) {
                QTest::mousePress(button, Qt::LeftButton);
            } else {
                button->setFocus();
                QTest::keyPress(button, Qt::Key_Space);
            }
            QVERIFY2(button->isDown(), qPrintable(name));
            QVERIFY(tick(f.form));
            // Gives a focus move that was posted instead of made at once the chance to show
            // itself.
            QCoreApplication::processEvents();
            // The tick waits: the button keeps the focus and its press.
            QVERIFY2(button->isDown(), qPrintable(name));
            QCOMPARE(QApplication::focusWidget(), button);
            if (press == Press::Mouse)
                QTest::mouseRelease(button, Qt::LeftButton);
            else
                QTest::keyRelease(button, Qt::Key_Space);
            // The release delivers the click before it returns, so no waiting is needed here,
            // while the focus may follow later through the event loop.
            QCOMPARE(clicks.size(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), f.form.Text1);
            // A second round of events would bring out a late extra click or another move of the
            // focus.
            QCoreApplication::processEvents();
            QCOMPARE(clicks.size(), 1);
            QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        }
        // The click on play moves "hej" from the box to the label and queues one entry per letter,
        // three in all. The click on Command1 leaves the box alone and the label empty.
        if (control == "play") {
            QCOMPARE(f.form.Label5->caption(), QStringLiteral("hej")); // read once, not twice
            QCOMPARE(f.form.Text1->text(), QString());
            QCOMPARE(f.form.player().queue().size(), size_t(3));
        } else if (control == "Command1") {
            QCOMPARE(f.form.Label5->caption(), QString());
            QCOMPARE(f.form.Text1->text(), QStringLiteral("hej"));
        }
    }

    // Holds the button, ticks, and leaves with the mouse still down. The focus must move before
    // the release, which then comes outside the button and counts as no click.
    void aTickDuringAPressThatIsDraggedOffStillComes()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        // With a word in the box, a stray click would show in Label5.
        f.form.Text1->setText("hej");
        QSignalSpy clicks(f.form.play, &QAbstractButton::clicked);
        QTest::mousePress(f.form.play, Qt::LeftButton);
        QVERIFY(tick(f.form));
        // Dragged off the button: no click, and the waiting tick comes.
        QTest::mouseMove(f.form.play, QPoint(-20, -20));
        QTRY_COMPARE(QApplication::focusWidget(), f.form.Text1);
        QTest::mouseRelease(f.form.play, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(f.form.Label5->caption(), QString());
    }

    // Six rows where the key clicks and three where it does not. Return is the main key and Enter
    // the keypad's, which carries KeypadModifier as well.
    void enterWithShiftOrCtrlIsEnterAndAltEnterIsNot_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift+Enter")
            << int(Qt::Key_Return) << (Qt::ShiftModifier | Qt::ControlModifier) << true;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+keypad Enter")
            << int(Qt::Key_Enter) << (Qt::KeypadModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Alt+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        // Shift alone is accepted, but it does not make up for Alt held with it.
        QTest::newRow("Shift+Alt+Enter")
            << int(Qt::Key_Return) << (Qt::ShiftModifier | Qt::AltModifier) << false;
        QTest::newRow("logo+Enter")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
    }

    // Each row tries the key twice in one window, first in the text box and then on the clear
    // button.
    void enterWithShiftOrCtrlIsEnterAndAltEnterIsNot()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, clicks);
        Fixture f;
        QVERIFY(showActive(f.form));
        QSignalSpy plays(f.form.play, &QAbstractButton::clicked);
        QSignalSpy clears(f.form.Command1, &QAbstractButton::clicked);

        // In the text box: the word is read once.
        f.form.Text1->setFocus();
        QTest::keyClicks(f.form.Text1, "OLA", Qt::ShiftModifier);
        QTest::keyClick(f.form.Text1, Qt::Key(key), modifiers);
        // For a key that counts, "OLA" is read once: box empty, three entries queued. Otherwise
        // the word stays in the box and the queue is empty.
        QCOMPARE(plays.size(), clicks ? 1 : 0);
        QCOMPARE(f.form.Label5->caption(), clicks ? QStringLiteral("OLA") : QString());
        QCOMPARE(f.form.Text1->text(), clicks ? QString() : QStringLiteral("OLA"));
        QCOMPARE(f.form.player().queue().size(), size_t(clicks ? 3 : 0));

        // On the clear button: the same key clicks it, and only it.
        f.form.Text1->setText("sol");
        // A plain Return puts text on the label in every row, so there is something to clear. Only
        // the last three characters are compared, since "OLA" may stand before them.
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        QCOMPARE(f.form.Label5->caption().right(3), QStringLiteral("sol"));
        // Forgets the clicks so far, including the one from the Return above. The count for clears
        // runs from the start, so it also shows that nothing clicked that button earlier.
        plays.clear();
        f.form.Command1->setFocus();
        QTest::keyClick(f.form.Command1, Qt::Key(key), modifiers);
        QCOMPARE(clears.size(), clicks ? 1 : 0);
        QCOMPARE(plays.size(), 0);
        QCOMPARE(f.form.Label5->caption().isEmpty(), clicks);
    }

    void typingAsSoonAsTheWindowIsUpLandsInText1()
    {
        Fixture f; // the timer is stopped: no tick can have moved the focus
        QVERIFY(showActive(f.form));
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        // Typed at the window, as the keyboard does: the window hands the keys on.
        for (char c : {'a', 'b', 'c'})
            QTest::keyClick(f.form.windowHandle(), c);
        QCOMPARE(f.form.Text1->text(), QStringLiteral("abc"));
        // The player keeps its place in the focus order: a Shift+Tab from the box reaches play,
        // one more the player.
        QTest::keyClick(f.form.Text1, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.form.play);
        QTest::keyClick(f.form.play, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.form.WindowsMediaPlayer1->focusChain().last());
    }

    // Three clicks that leave the focus on a button, each followed by typing.
    void lettersTypedRightAfterAClickReachText1_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Rensa pappret") << "Command1";
        QTest::newRow("Prata, box empty") << "play";
        QTest::newRow("strip's play") << "strip";
    }

    // No tick comes: the letters are typed at once, at the window, as the keyboard does.
    void lettersTypedRightAfterAClickReachText1()
    {
        QFETCH(QString, control);
        Fixture f;
        QVERIFY(showActive(f.form));
        // Reading "ab" empties the box, so the text compared later consists of the typed letters
        // alone.
        f.form.Text1->setText("ab");
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        QTRY_COMPARE(f.form.Label5->caption(), QStringLiteral("ab"));
        QAbstractButton* button = control == "Command1" ? f.form.Command1
                                  : control == "play"   ? f.form.play
                                                        : f.stripButtons().first();
        QTest::mouseClick(button, Qt::LeftButton);
        // The focus is still on the button when typing starts, so the first letter has to find its
        // own way to the box.
        QCOMPARE(QApplication::focusWidget(), button);
        const QString typed = QStringLiteral("Hej s\u00e5 l\u00e4nge!");
        for (QChar c : typed) {
            // A Space on a focused button would click it, so it is sent as the real key. The
            // letters carry only their text, with no known key code.
            if (c == u' ')
                QTest::keyClick(f.form.windowHandle(), Qt::Key_Space, Qt::NoModifier);
            else
                QTest::sendKeyEvent(QTest::Click, f.form.windowHandle(), Qt::Key_unknown,
                                    QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(f.form.Text1->text(), typed);
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        // Enter after the word reads it.
        QTest::keyClick(f.form.windowHandle(), Qt::Key_Return);
        // Compares the last 13 characters, the length of the typed text, because "ab" still stands
        // before it unless Command1 cleared the label.
        QTRY_COMPARE(f.form.Label5->caption().right(typed.size()), typed);
    }

    void enterAndSpaceOnAFocusedButtonStillClickIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    // The counterpart to typing after a click: these two keys belong to the button and must not be
    // handed on to the text box.
    void enterAndSpaceOnAFocusedButtonStillClickIt()
    {
        QFETCH(int, key);
        Fixture f;
        QVERIFY(showActive(f.form));
        QSignalSpy clears(f.form.Command1, &QAbstractButton::clicked);
        QSignalSpy plays(f.form.play, &QAbstractButton::clicked);
        f.form.Command1->setFocus();
        QTest::keyClick(f.form.windowHandle(), Qt::Key(key));
        QCOMPARE(clears.size(), 1);
        QCOMPARE(plays.size(), 0);
        QCOMPARE(QApplication::focusWidget(), f.form.Command1);
        QCOMPARE(f.form.Text1->text(), QString());
    }

    void messageTextWritesOutWhatCouldBreakTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Letters outside ASCII and a backslash pass through unchanged.
        QTest::newRow("plain") << u"bokst\u00e4ver\\\u00e5.mp3"_s
                               << u"bokst\u00e4ver\\\u00e5.mp3"_s;
        QTest::newRow("right-to-left override") << u"ab\u202Ecd"_s << u"abU+202Ecd"_s;
        QTest::newRow("isolates and marks")
            << u"\u2067x\u2069\u200F\u061C"_s << u"U+2067xU+2069U+200FU+061C"_s;
        // Only the escape character itself is named; the bracket after it stays.
        QTest::newRow("controls") << u"a\tb\nc\rd\x1b["_s << u"aU+0009bU+000AcU+000DdU+001B["_s;
        QTest::newRow("nul and delete") << QString(QChar(0)) + QChar(0x7f) << u"U+0000U+007F"_s;
        QTest::newRow("line and paragraph separators")
            << u"a\u2028b\u2029"_s << u"aU+2028bU+2029"_s;
        QTest::newRow("zero width joiner") << u"a\u200Db"_s << u"aU+200Db"_s;
        // A high surrogate followed by "x" forms no pair, so it is named by its own value and the
        // "x" stays.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << u"U+D800x"_s;
        QTest::newRow("pair outside the basic plane")
            << u"\U0001F600\U000E0041"_s << u"\U0001F600U+E0041"_s;
        // A private use character has no agreed look, so it is named.
        QTest::newRow("private use") << u"\uE000"_s << u"U+E000"_s;
        QTest::newRow("a blank and a mark on its letter stay")
            << u"a bc\u0301"_s << u"a bc\u0301"_s;
        // Invisible on their own: named.
        QTest::newRow("no-break space") << u"a\u00A0b"_s << u"aU+00A0b"_s;
        // With no letter before it the mark has nothing to sit on, unlike the accent on "c" above.
        QTest::newRow("lone combining mark") << u"\u0301"_s << u"U+0301"_s;
        QTest::newRow("mark after a blank") << u"a \u0308"_s << u"a U+0308"_s;
    }

    void messageTextWritesOutWhatCouldBreakTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(messageText(text), written);
    }

    // Types seven characters, the third of them U+202E, for which there is no clip. The label must
    // hold the raw character, while the status and stderr must hold its name.
    void aMissingClipIsNamedByItsCodePointButThePaperKeepsWhatWasTyped()
    {
        const QString typed = u"ab\u202Ecdef"_s;
        Fixture f;
        QVERIFY(showActive(f.form));
        const QString log = f.tmp.path() + "/stderr.txt";
        {
            // Lives only in this block, so stderr is back and the log complete before it is read.
            // If the check below fails and returns, the destructor still restores stderr.
            StderrCapture capture(log);
            f.form.Text1->setText(typed);
            QTest::keyClick(f.form.Text1, Qt::Key_Return);
            QVERIFY(f.form.player().waitUntilIdle(playbackTimeout));
        }
        QCOMPARE(f.form.Label5->caption(), typed);

        // The status text may arrive after the player is idle, so it is waited for.
        QTRY_VERIFY(f.form.WindowsMediaPlayer1->displayText().contains(u"Inget ljud f\u00f6r"_s));
        const QString status = f.form.WindowsMediaPlayer1->displayText();
        QVERIFY2(status.endsWith(u"Inget ljud f\u00f6r U+202E"_s), qPrintable(status));
        QVERIFY(!status.contains(QChar(0x202E)));

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // Named by the key and the file's real path.
        QVERIFY2(written.contains(u"ljudet f\u00f6r U+202E g\u00e5r inte att spela ("_s +
                                  QDir::currentPath() +
                                  u"/bokst\u00e4ver/U+202E.mp3): finns inte"_s),
                 qPrintable(written));
        QVERIFY(!written.contains(QChar(0x202E)));
    }
};

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(InputTest)
#include "tst_input.moc"
