// The main window, driven as a user drives it, under a real X server (Xvfb).

#include "ClipPlayer.h"
#include "Error.h"
#include "Form1.h"
#include "Label.h"
#include "PlayerStrip.h"
#include "RunWindow.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/ClipDir.h"
#include "support/ShippedSound.h"
#include "support/ShowActive.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <optional>

using namespace ljudora;
using ljudora::test::expectedSound;
using ljudora::test::showActive;
using ljudora::test::soundsLike;

namespace {
// The window's render goes through a 16-bit WAV file: one step of it.
constexpr float wavStep = 1.0f / 32767;

// The timer's tick, as the timer itself delivers it.
bool tick(Form1& form)
{
    // QTimer::timeout is a private signal and can't be emitted from here directly, so it is
    // invoked by name through the meta-object. This works whether or not the timer is running, and
    // the result is false if no such signal was found.
    return QMetaObject::invokeMethod(form.Timer1, "timeout");
}

// The longest a test waits for the player to fall idle. It is a limit and not a delay: a pass that
// ends sooner goes on at once.
constexpr auto playbackTimeout = std::chrono::seconds(30);

// Forwards to the real player and fails at the n-th call, as a broken player would.
class FailingPlayer final : public MediaPlayer, Playlist, Controls
{
public:
    // failAt counts from 1, over the calls of all three interfaces together, since one object
    // stands in for player, playlist and controls.
    FailingPlayer(ClipPlayer& real, int failAt) : real_(real), failAt_(failAt) {}
    // Handing out this object and not the real playlist is what lets clear() and appendItem() be
    // counted. The real playlist is reached only from those two.
    Playlist& currentPlaylist() override
    {
        count("currentPlaylist");
        return *this;
    }
    // The item is made by the real player, so appendItem() can later pass it on to the real
    // playlist as it is.
    MediaItemPtr newMedia(const std::u16string& path) override
    {
        count("newMedia");
        return real_.newMedia(path);
    }
    Controls& controls() override
    {
        count("controls");
        return *this;
    }

private:
    void clear() override
    {
        count("clear");
        real_.currentPlaylist().clear();
    }
    void appendItem(const MediaItemPtr& item) override
    {
        count("appendItem");
        real_.currentPlaylist().appendItem(item);
    }
    void play() override
    {
        count("play");
        real_.controls().play();
    }
    // Called first in each forwarding method, so the call that fails never reaches the real
    // player. The name passed in ends up in the error text.
    void count(const char* what)
    {
        // The test is for equality, so exactly one call fails. Later calls count past failAt_ and
        // are forwarded again, which the tests that press Enter a second time depend on.
        if (++calls_ == failAt_)
            throw PlayerError(QStringLiteral("the player refused %1").arg(QLatin1String(what)));
    }

    // Not owned: the real player has to outlive this wrapper.
    ClipPlayer& real_;
    int failAt_;
    int calls_ = 0;
};

// Finds the box by its object name anywhere below the form, and gives null when there is none.
// Tests use it both to see that an error was shown and to wait until the box is gone.
QMessageBox* openErrorBox(const QWidget& form)
{
    return form.findChild<QMessageBox*>(QStringLiteral("errorBox"));
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once per row
// where a _data slot of the same name exists. The tests share no window: one that needs a window
// makes it itself.
class Form1Test : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The order of these members matters. The directory must exist before the form is built
        // with a path inside it, and since members are destroyed in reverse, the form is gone
        // before the directory is removed.
        QTemporaryDir tmp;
        // The same path is spelled out again in the constructor's default output. The two must
        // stay equal, or heard() reads a file the form never wrote.
        QString wav = tmp.path() + "/heard.wav";
        Form1 form;

        // With no arguments the form writes to the WAV file and wrapPlayer stays empty. A test
        // that passes another output must not call heard(), which reads only this fixture's own
        // path.
        explicit Fixture(std::function<std::unique_ptr<MediaPlayer>(ClipPlayer&)> wrap = {},
                         std::optional<OutputTarget> output = std::nullopt)
            : form(options(output.value_or(OutputTarget::wavFile(tmp.path() + "/heard.wav")),
                           std::move(wrap)))
        {
        }
        // Static because it runs while the form member is still to be built. It turns the two
        // constructor arguments into the options the form takes.
        static Form1Options options(OutputTarget output,
                                    std::function<std::unique_ptr<MediaPlayer>(ClipPlayer&)> wrap)
        {
            Form1Options o = Form1Options::withOutput(std::move(output));
            o.wrapPlayer = std::move(wrap);
            return o;
        }
        QString cell(Label* label) const { return label->caption(); }
        // Keys are added to whatever the box already holds. After a failed pass the text is still
        // there, so such a test presses Return itself and does not call this again.
        void typeAndEnter(const QString& text)
        {
            form.Text1->setFocus();
            QTest::keyClicks(form.Text1, text);
            QTest::keyClick(form.Text1, Qt::Key_Return);
        }
        // The left channel of everything the window played so far.
        std::vector<float> heard()
        {
            // The file can be read only once the player has finished. On a timeout the result is
            // empty, so the comparison in the calling test fails; QVERIFY can't be used here
            // because it returns without a value.
            if (!form.player().waitUntilIdle(playbackTimeout))
                return {};
            return test::readWav(wav).channel(0);
        }
    };

private slots:
    // Qt Test skips all the other tests when initTestCase fails, so a missing display gives one
    // clear failure.
    void initTestCase() { QVERIFY(qEnvironmentVariableIsSet("DISPLAY")); }

    void controlsSitWhereTheTableSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Command1") << "Command1" << QRect(112, 64, 89, 25);
        QTest::newRow("Text1") << "Text1" << QRect(0, 8, 305, 25);
        QTest::newRow("play") << "play" << QRect(112, 40, 89, 25);
        QTest::newRow("Label6") << "Label6" << QRect(128, 150, 153, 17);
        // This label spans x 0 to 312 and y 96 to 144, so it covers Label1 to Label4 completely.
        // Label1, for example, takes x 16 to 48 and y 104 to 136.
        QTest::newRow("Label5") << "Label5" << QRect(0, 96, 313, 49);
        QTest::newRow("Label4") << "Label4" << QRect(248, 96, 49, 41);
        QTest::newRow("Label3") << "Label3" << QRect(168, 96, 65, 49);
        QTest::newRow("Label2") << "Label2" << QRect(88, 96, 49, 49);
        QTest::newRow("Label1") << "Label1" << QRect(16, 104, 33, 33);
        // The strip spans y 144 to 208 and so encloses Label6, which takes y 150 to 166. It also
        // shares row 144 with the bottom of Label5.
        QTest::newRow("WindowsMediaPlayer1") << "WindowsMediaPlayer1" << QRect(0, 144, 313, 65);
    }

    void controlsSitWhereTheTableSays()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Fixture f;
        // Looked up by object name, so the name in the table must match the one set on the widget.
        auto* w = f.form.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
        f.form.resize(800, 600); // nothing moves when the window does
        QCOMPARE(w->geometry(), rect);
    }

    void windowStartsWithItsCaptionsAndTexts()
    {
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QStringLiteral("Ljudora"));
        // The window is smaller than what lies in it: the strip starts at y 144 and is 65 high, so
        // only its top 18 rows fit in the 162.
        QCOMPARE(f.form.size(), QSize(312, 162));
        QCOMPARE(f.form.play->text(), QStringLiteral("Prata"));
        QCOMPARE(f.form.Command1->text(), QStringLiteral("Rensa pappret"));
        // Paired by index with the cells below. Label2 and Label4 start at "1" and "0", and the
        // tests of finished and failed passes expect the same two values afterwards.
        const QStringList start{"", "1", "", "0", ""};
        const QList<Label*> cells{f.form.Label1, f.form.Label2, f.form.Label3, f.form.Label4,
                                  f.form.Label5};
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(cells[i]->caption(), start[i]);
        QVERIFY(f.form.Label6->caption().contains("example.org"));
    }

    void stackingHidesTheWorkingCellsAndTheAddress()
    {
        Fixture f;
        // What is drawn: the cells' places are paper-white, the address's place is the player.
        QVERIFY(showActive(f.form));
        // grab() draws the window with its children in their stacking order, so a pixel shows
        // whichever widget lies on top at that point.
        const QImage shot = f.form.grab().toImage();
        for (Label* cell : {f.form.Label1, f.form.Label2, f.form.Label3, f.form.Label4})
            QCOMPARE(shot.pixelColor(cell->geometry().center()), QColor(Qt::white));
        const QColor strip = f.form.WindowsMediaPlayer1->palette().color(QPalette::Window);
        // The point (150, 155) lies inside both Label6 and the strip, so it has the strip's colour
        // only if the strip is above the label.
        QCOMPARE(shot.pixelColor(150, 155), strip);
        // The point (2, 80) is left of the buttons, below the text box and above Label5, so no
        // control covers it.
        QCOMPARE(shot.pixelColor(2, 80), QColor(Qt::black)); // window background
        // The buttons overlap by one row, the clear button on top.
        QCOMPARE(f.form.childAt(150, 64), f.form.Command1);
    }

    // Labels out of sight are never painted; a change to them must still reach Qt every time,
    // or a label once covered keeps an old caption on screen after it comes into view.
    void captionChangesReachQtWhetherOrNotTheLabelIsPainted()
    {
        Fixture f({}, OutputTarget::offline());
        QVERIFY(showActive(f.form));
        const QList<Label*> unseen{f.form.Label1, f.form.Label2, f.form.Label3, f.form.Label4,
                                   f.form.Label6};
        // Two words that differ in length and last letter: Label1 goes to 3 and then 4, Label3 to
        // "b" and then "j". The second round checks a change that follows an earlier one.
        for (const QString& word : {QStringLiteral("ab"), QStringLiteral("hej")}) {
            f.typeAndEnter(word);
            for (Label* l : unseen)
                QTRY_VERIFY2(!l->repaintPending(), qPrintable(l->objectName()));
        }
    }

    void focusGoesPlayerPlayText1Command1()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        QList<QWidget*> chain = f.form.WindowsMediaPlayer1->focusChain();
        // The box has the focus from the start; the player is still first in the order.
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        // The first widget is added again at the end, so the loop also checks that Tab wraps round
        // from the clear button to the strip.
        chain << f.form.play << f.form.Text1 << f.form.Command1 << chain.first();
        chain.first()->setFocus();
        QCOMPARE(QApplication::focusWidget(), chain.first());
        for (qsizetype i = 1; i < chain.size(); ++i) {
            // Each Tab goes to the widget that has the focus at that moment, so one wrong step
            // shows up at once.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), chain[i]);
        }
        // A label that took the focus would be an extra stop in the order checked above.
        for (Label* l : f.form.findChildren<Label*>())
            QCOMPARE(l->focusPolicy(), Qt::NoFocus);
    }

    void enterInTheTextBoxReadsTheWordAloud()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter("back");
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("back"));
        // Label1 shows the length of the text plus one: "back" has 4 letters, so 5.
        QCOMPARE(f.cell(f.form.Label1), QStringLiteral("5"));
        QCOMPARE(f.cell(f.form.Label2), QStringLiteral("1"));
        QCOMPARE(f.cell(f.form.Label3), QStringLiteral("k"));
        QCOMPARE(f.cell(f.form.Label4), QStringLiteral("0"));
        QCOMPARE(f.form.Text1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        // Four letters give three sounds, as "ck" is heard as a single "k". heard() waits for the
        // player first, so the whole word is in the file.
        QVERIFY(soundsLike(f.heard(), expectedSound({"b", "a", "k"}), wavStep));
    }

    void clickingPlayDoesWhatEnterDoes()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.form.Text1->setText("back");
        QTest::mouseClick(f.form.play, Qt::LeftButton);
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("back"));
        // The click lands on the play button, yet the focus has to end in the text box so that the
        // next word can be typed.
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        QVERIFY(soundsLike(f.heard(), expectedSound({"b", "a", "k"}), wavStep));
    }

    void enterOnAnEmptyBoxDoesNothing()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter(QString());
        // Label1 stays empty and does not become "1", the length of nothing plus one, so an empty
        // box starts no pass at all.
        QCOMPARE(f.cell(f.form.Label1), QString());
        QCOMPARE(f.cell(f.form.Label5), QString());
        QCOMPARE(f.form.player().queue().size(), size_t(0));
    }

    void clearEmptiesPaperAndQueueButKeepsLengthAndKey()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter("hej");
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        QCOMPARE(f.cell(f.form.Label5), QString());
        QCOMPARE(f.form.player().queue().size(), size_t(0));
        // Left over from "hej": length 3 plus one, and the last letter.
        QCOMPARE(f.cell(f.form.Label1), QStringLiteral("4"));
        QCOMPARE(f.cell(f.form.Label3), QStringLiteral("j"));
        f.typeAndEnter("ab");
        // Only the new word is on the paper. Had the clear left the old text, this would read
        // "hejab".
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("ab"));
    }

    void afterClearEnterClicksClearUntilTheTimerTicks()
    {
        Fixture f;
        f.form.Timer1->stop(); // ticks come from the test
        QVERIFY(showActive(f.form));
        f.typeAndEnter("ab");
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        // A click leaves the focus on the clear button, and the timer is what moves it back. With
        // the timer running, a tick could come in before the next key press.
        QCOMPARE(QApplication::focusWidget(), f.form.Command1);
        f.form.Text1->setText("cd");
        QTest::keyClick(f.form.Command1, Qt::Key_Return); // clicks the focused clear button
        QCOMPARE(f.cell(f.form.Label5), QString());
        // Enter went to the clear button, so "cd" was not read and still waits in the box. After
        // the tick the same key reads it.
        QCOMPARE(f.form.Text1->text(), QStringLiteral("cd"));

        QVERIFY(tick(f.form));
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("cd"));
    }

    void enterOnThePlayerDisplayClicksPlay()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.form.Text1->setText("ab");
        // The strip is a group of widgets, and the first in its focus order is the display.
        QWidget* display = f.form.WindowsMediaPlayer1->focusChain().first();
        display->setFocus();
        QTest::keyClick(display, Qt::Key_Return);
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("ab"));
    }

    void timerBringsTheFocusBackToTheTextBox()
    {
        Fixture f;
        QVERIFY(f.form.Timer1->isActive());
        QCOMPARE(f.form.Timer1->interval(), Form1::focusIntervalMs);
        f.form.Timer1->stop(); // ticks come from the test
        QVERIFY(showActive(f.form));
        // The focus has to be somewhere else first, or the tick would have nothing to move.
        f.form.play->setFocus();
        QCOMPARE(QApplication::focusWidget(), f.form.play);
        QVERIFY(tick(f.form));
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
    }

    void failedPassIsShownAndTheNextPassStartsClean_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("paperAfter");
        // The sounds the real playlist already holds when the call fails. They stay queued and are
        // heard in front of the next pass.
        QTest::addColumn<QStringList>("queuedBeforeFailure");
        // "abc": newMedia, currentPlaylist, appendItem per key, then controls, play.
        QTest::newRow("second newMedia") << 4 << "ab" << QStringList{"a"};
        // Three keys take 3 calls each, so controls is the 10th call and play the 11th. In the row
        // above, the 4th call is the newMedia for "b": "b" is already on the paper, but only "a"
        // has been queued.
        QTest::newRow("play") << 11 << "abc" << QStringList{"a", "b", "c"};
    }

    void failedPassIsShownAndTheNextPassStartsClean()
    {
        QFETCH(int, failAt);
        QFETCH(QString, paperAfter);
        QFETCH(QStringList, queuedBeforeFailure);
        Fixture f(
            [failAt](ClipPlayer& real) { return std::make_unique<FailingPlayer>(real, failAt); });
        QVERIFY(showActive(f.form));
        f.typeAndEnter("abc");

        // The box can be looked up here because the key press has returned while it is still open:
        // showing it does not block the handler.
        QMessageBox* box = openErrorBox(f.form);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Ljudora"));
        QVERIFY(box->text().contains("refused"));
        QCOMPARE(f.cell(f.form.Label5), paperAfter);
        // Label2 and Label4 must be back at their start values after a failure too, or the next
        // pass would begin in the middle.
        QCOMPARE(f.cell(f.form.Label2), QStringLiteral("1"));
        QCOMPARE(f.cell(f.form.Label4), QStringLiteral("0"));
        // The flag says no sentinel was added: the text holds none.
        QCOMPARE(f.form.Text1->text(), QStringLiteral("abc"));
        box->accept();
        // The box goes away through the event loop, so its removal has to be waited for.
        QTRY_VERIFY(!openErrorBox(f.form));

        // Pressing Enter again reads the same text, and no pause more.
        f.form.Text1->setFocus();
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        // The paper keeps what the failed pass wrote and the new pass adds to it: "ab" becomes
        // "ababc".
        QCOMPARE(f.cell(f.form.Label5), paperAfter + "abc");
        QCOMPARE(f.form.Text1->text(), QString());
        // The wrapper has passed its failing call, so this pass goes through. In the first row the
        // "a" queued earlier was never started and sounds now, giving a, a, b, c.
        QVERIFY(soundsLike(
            f.heard(), expectedSound(queuedBeforeFailure + QStringList{"a", "b", "c"}), wavStep));
    }

    void anyFailureOfAHandlerIsShownAndTheWindowGoesOn()
    {
        // A player that fails with something that is no exception class at all.
        class ThrowsAnything final : public MediaPlayer
        {
        public:
            // An int can't be caught as std::exception, so a handler that caught only that would
            // let it escape into Qt's event handling.
            Playlist& currentPlaylist() override { throw 42; }
            MediaItemPtr newMedia(const std::u16string&) override { throw 42; }
            Controls& controls() override { throw 42; }
        };
        Fixture f([](ClipPlayer&) { return std::make_unique<ThrowsAnything>(); });
        QVERIFY(showActive(f.form));
        f.typeAndEnter("ab");
        QMessageBox* box = openErrorBox(f.form);
        QVERIFY(box);
        QVERIFY(!box->text().isEmpty());
        QCOMPARE(f.cell(f.form.Label4), QStringLiteral("0"));
        QCOMPARE(f.form.Text1->text(), QStringLiteral("ab"));
        box->accept();
        // Clearing asks the player for its playlist, so a second handler meets the same throw.
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        QTRY_VERIFY(openErrorBox(f.form));
    }

    void aWindowThatCannotBeMadeIsReportedAndTheProgramEnds()
    {
        QString shown;
        // The report is a modal box: read and close it once it is up.
        QTimer closer;
        closer.setInterval(20);
        // Until the box is up there is no active modal widget, the cast gives null and the tick
        // does nothing. The next one, 20 ms later, tries again.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        // Must be started before runWindow(), which does not return while the box is open. The
        // timer fires inside the box's own event loop.
        closer.start();
        // The form is made inside the function passed in, so what its constructor throws is met by
        // runWindow() and not by the test.
        const int code = runWindow(*qApp, [] {
            Form1Options options = Form1Options::withOutput(OutputTarget::offline());
            options.playerSettings.rate = 2.0; // a setting the player refuses
            return std::make_unique<Form1>(std::move(options));
        });
        QCOMPARE(code, 1);
        QVERIFY2(shown.contains("rate"), qPrintable(shown));
    }

    void failedClearKeepsThePaper()
    {
        // "ab" takes 8 calls; the clear's currentPlaylist is the 9th.
        Fixture f([](ClipPlayer& real) { return std::make_unique<FailingPlayer>(real, 9); });
        QVERIFY(showActive(f.form));
        f.typeAndEnter("ab");
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        QVERIFY(openErrorBox(f.form));
        // The player is asked to clear before the paper is emptied, so a refusal leaves the paper
        // as it was.
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("ab"));
    }

    void longPastedTextIsReadWhole()
    {
        Fixture f({}, OutputTarget::offline()); // hours of letters: not written out
        QVERIFY(showActive(f.form));
        QString text;
        // The pattern has 17 characters, one of them a space. The 40000 characters hold 37647
        // letters and 2353 spaces, so the bound of 30000 sounds further down leaves a good margin.
        for (int i = 0; i < 40000; ++i)
            text.append(QChar(u"abcdefghij klmnop"[i % 17]));
        QGuiApplication::clipboard()->setText(text);
        f.form.Text1->setFocus();
        QTest::keyClick(f.form.Text1, Qt::Key_V, Qt::ControlModifier);
        // A QLineEdit cuts text at 32767 characters unless its limit is raised, so 40000
        // characters would come out short with the default.
        QCOMPARE(f.form.Text1->text().size(), text.size()); // no length limit
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        QCOMPARE(f.cell(f.form.Label5), text);
        QCOMPARE(f.cell(f.form.Label1), QString::number(text.size() + 1));
        QVERIFY(f.form.player().queue().size() > 30000);
    }

    void withoutASoundServerTheWindowKeepsWorking()
    {
        // Set before the form is made, so that the system output finds this address, where nothing
        // listens, when it tries to connect.
        qputenv("PULSE_SERVER", "unix:/nonexistent/ljudora-test-socket");
        Form1 form(Form1Options::withOutput(OutputTarget::system()));
        QVERIFY(showActive(form));
        // The failure is reported some time after the window is up, so the text is polled for.
        QTRY_COMPARE(form.WindowsMediaPlayer1->displayText(), QStringLiteral("Inget ljud ut"));
        form.Text1->setFocus();
        QTest::keyClicks(form.Text1, "sol");
        QTest::keyClick(form.Text1, Qt::Key_Return);
        QCOMPARE(form.Label5->caption(), QStringLiteral("sol"));
        // The queue fills even when nothing can be heard: one item for each letter of "sol".
        QCOMPARE(form.player().queue().size(), size_t(3));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(form.Label5->caption(), QString());
        // The environment belongs to the whole process, so a setting left here would reach the
        // tests that follow.
        qunsetenv("PULSE_SERVER");
    }

    // The strip's controls ask the player, and show what the player then says.
    void playerStripButtonsDriveThePlayer()
    {
        Fixture f({}, OutputTarget::offline()); // nothing plays unless rendered: no race
        QVERIFY(showActive(f.form));
        const QList<QWidget*> chain = f.form.WindowsMediaPlayer1->focusChain();
        auto* playPause = qobject_cast<QToolButton*>(chain[1]);
        auto* stop = qobject_cast<QToolButton*>(chain[2]);
        auto* mute = qobject_cast<QToolButton*>(chain[3]);
        auto* volume = qobject_cast<QSlider*>(chain[4]);
        // The casts depend on the order of the focus chain: display, play/pause, stop, mute,
        // volume. If that order changes, a cast gives null and the test stops here, before the
        // pointer is used.
        QVERIFY(playPause && stop && mute && volume);
        using Activity = PlaybackStatus::Activity;
        ClipPlayer& player = f.form.player();

        f.typeAndEnter("ab");
        QCOMPARE(player.status().activity, Activity::Playing);
        // The player's status changes within the call, while the display follows through the event
        // loop. That is why the first is compared at once and the second is polled for.
        QTRY_VERIFY(f.form.WindowsMediaPlayer1->displayText().startsWith("Spelar"));
        QTest::mouseClick(playPause, Qt::LeftButton); // pause
        QCOMPARE(player.status().activity, Activity::Paused);
        QTRY_COMPARE(f.form.WindowsMediaPlayer1->displayText(), QStringLiteral("Pausad"));
        QTest::mouseClick(playPause, Qt::LeftButton); // resume
        QCOMPARE(player.status().activity, Activity::Playing);
        QTRY_VERIFY(f.form.WindowsMediaPlayer1->displayText().startsWith("Spelar"));
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(player.status().activity, Activity::Stopped);
        QTRY_COMPARE(f.form.WindowsMediaPlayer1->displayText(), QStringLiteral("Stoppad"));

        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(player.isMuted());
        QVERIFY(mute->isChecked());
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(!player.isMuted());
        volume->setFocus();
        QTest::keyClick(volume, Qt::Key_PageUp);
        // One page step is 10, and the volume starts at 50.
        QCOMPARE(player.volume(), 60);
        player.setVolume(20); // and the other way: the slider shows the player's volume
        QCOMPARE(volume->value(), 20);
    }

    void playerStripContextMenuOffersTheSameActions()
    {
        Fixture f({}, OutputTarget::offline());
        QVERIFY(showActive(f.form));
        PlayerStrip* strip = f.form.WindowsMediaPlayer1;
        QCOMPARE(strip->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList texts;
        for (QAction* a : strip->actions())
            texts << a->text();
        // The first entry reads "Spela" while nothing plays and changes to "Pausa" during
        // playback, so this list holds only before the first pass.
        QCOMPARE(texts, QStringList({"Spela", "Stoppa", "Ljud av", "Högre", "Lägre"}));
        ClipPlayer& player = f.form.player();
        // Looks the action up by its present text each time, because the first entry is renamed as
        // the player changes state.
        auto action = [&](const QString& text) {
            for (QAction* a : strip->actions())
                if (a->text() == text)
                    return a;
            // The cast gives both returns the same type; with a plain nullptr the lambda's return
            // type could not be deduced.
            return static_cast<QAction*>(nullptr);
        };
        f.typeAndEnter("ab");
        QTRY_COMPARE(action("Pausa") != nullptr, true); // the menu follows what is playing
        action("Pausa")->trigger();
        QCOMPARE(player.status().activity, PlaybackStatus::Activity::Paused);
        QTRY_VERIFY(action("Spela"));
        action("Spela")->trigger();
        QCOMPARE(player.status().activity, PlaybackStatus::Activity::Playing);
        action("Stoppa")->trigger();
        QCOMPARE(player.status().activity, PlaybackStatus::Activity::Stopped);
        action("Ljud av")->trigger();
        QVERIFY(player.isMuted());
        action("Ljud av")->trigger();
        QVERIFY(!player.isMuted());
        action("Högre")->trigger();
        QCOMPARE(player.volume(), 60);
        action("Lägre")->trigger();
        action("Lägre")->trigger();
        // One step up from 50 gives 60, and two steps down from there give 40.
        QCOMPARE(player.volume(), 40);
    }

    void playerSettingsThatAreShownShapeTheStrip_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("contextMenu");
        QTest::addColumn<int>("extentWidth");
        QTest::addColumn<QSize>("size");
        QTest::newRow("start values") << true << true << 8281 << QSize(313, 65);
        QTest::newRow("disabled") << false << true << 8281 << QSize(313, 65);
        QTest::newRow("no context menu") << true << false << 8281 << QSize(313, 65);
        // Both widths follow one scale of about 26.46 units to the pixel: 12700 gives 480, and
        // 8281 gives 312.98, rounded to 313. The height does not change with it.
        QTest::newRow("wider") << true << true << 12700 << QSize(480, 65);
    }

    void playerSettingsThatAreShownShapeTheStrip()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, contextMenu);
        QFETCH(int, extentWidth);
        QFETCH(QSize, size);
        Form1Options options = Form1Options::withOutput(OutputTarget::offline());
        options.playerSettings.enabled = enabled;
        options.playerSettings.enableContextMenu = contextMenu;
        options.playerSettings.extentWidth = extentWidth;
        // The settings have to be complete by now, as the options are moved into the form.
        Form1 form(std::move(options));
        QVERIFY(showActive(form));
        PlayerStrip* strip = form.WindowsMediaPlayer1;
        QCOMPARE(strip->isEnabled(), enabled);
        QCOMPARE(strip->contextMenuPolicy(),
                 contextMenu ? Qt::ActionsContextMenu : Qt::NoContextMenu);
        QCOMPARE(strip->size(), size);
        // The controls follow the strip's own width.
        const QList<QWidget*> chain = strip->focusChain();
        QCOMPARE(chain.first()->width(), size.width());           // the display
        QVERIFY(chain.last()->geometry().right() < size.width()); // the volume slider
        // Together with the check above, this puts the slider's right edge in the last nine
        // pixels: 304 to 312 for a strip 313 wide, 471 to 479 for one of 480.
        QVERIFY(chain.last()->geometry().right() > size.width() - 10);
    }

    void closingTheWindowWhileSoundPlaysEndsCleanly()
    {
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/x.wav";
        // Held by pointer and not in a Fixture, so the window can be destroyed in the middle of
        // the test while the directory with its file remains.
        auto form = std::make_unique<Form1>(Form1Options::withOutput(OutputTarget::wavFile(wav)));
        QVERIFY(showActive(*form));
        form->Text1->setText(QString(2000, QChar('a')) + "bc");
        QTest::mouseClick(form->play, Qt::LeftButton);
        QTest::qWait(20);
        form->close();
        form.reset();     // with the output thread still writing and reporting
        QTest::qWait(50); // whatever was posted to the dead window is dropped
        // The file was finished: its header counts what was written.
        const size_t frames = test::readWav(wav).frames();
        // Without this check, a file with a header and no sound would pass the comparison below as
        // 0 equal to 0.
        QVERIFY(frames > 0);
        // The header takes 44 bytes and a frame 4, two channels of 16 bits each. A header left
        // unfinished would not agree with the size of the file.
        QCOMPARE(frames, size_t(QFileInfo(wav).size() - 44) / 4);
    }

    void playerDisplayNamesAMissingClip()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter("a/");
        // The player must fall idle even though "/" has no sound: a missing clip is passed over
        // and does not hold up the queue.
        QVERIFY(f.form.player().waitUntilIdle(playbackTimeout));
        // Named by its letter, in plain words; the note lasts until the next pass.
        QTRY_COMPARE(f.form.WindowsMediaPlayer1->displayText(),
                     QStringLiteral("Inget ljud f\u00f6r /"));
        // This word has only a letter with a clip, so at its end the display must read "Stoppad",
        // with the note about "/" gone.
        f.typeAndEnter("a");
        QVERIFY(f.form.player().waitUntilIdle(playbackTimeout));
        QTRY_COMPARE(f.form.WindowsMediaPlayer1->displayText(), QStringLiteral("Stoppad"));
    }
};

// Makes the QApplication and runs the slots. The .moc file has to be included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
