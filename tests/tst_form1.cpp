// The main window, driven as a user drives it, under a real X server (Xvfb).

#include "ClipPlayer.h"
#include "Error.h"
#include "Form1.h"
#include "Label.h"
#include "PlayerStrip.h"
#include "support/AudioFixtures.h"
#include "support/ClipDir.h"
#include "support/ShowActive.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace ljudora;
using ljudora::test::showActive;

namespace {
size_t shippedFrames(const QStringList& keys)
{
    size_t frames = 0;
    for (const QString& key : keys)
        frames += test::decodeShippedClip(key).size();
    return frames;
}

// The timer's tick, as the timer itself delivers it.
bool tick(Form1& form)
{
    return QMetaObject::invokeMethod(form.Timer1, "timeout");
}

constexpr auto playbackTimeout = std::chrono::seconds(30);

// Forwards to the real player and fails at the n-th call, as a broken player would.
class FailingPlayer final : public MediaPlayer, Playlist, Controls
{
public:
    FailingPlayer(ClipPlayer& real, int failAt) : real_(real), failAt_(failAt) {}
    Playlist& currentPlaylist() override
    {
        count("currentPlaylist");
        return *this;
    }
    MediaItemPtr newMedia(const QString& path) override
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
    void count(const char* what)
    {
        if (++calls_ == failAt_)
            throw PlayerError(QStringLiteral("the player refused %1").arg(QLatin1String(what)));
    }

    ClipPlayer& real_;
    int failAt_;
    int calls_ = 0;
};

QMessageBox* openErrorBox(const QWidget& form)
{
    return form.findChild<QMessageBox*>(QStringLiteral("errorBox"));
}
} // namespace

class Form1Test : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QTemporaryDir tmp;
        QString wav = tmp.path() + "/heard.wav";
        Form1 form;

        explicit Fixture(std::function<std::unique_ptr<MediaPlayer>(ClipPlayer&)> wrap = {},
                         std::optional<OutputTarget> output = std::nullopt)
            : form(Form1Options{output.value_or(OutputTarget::wavFile(tmp.path() + "/heard.wav")),
                                ClipFolder(), std::move(wrap)})
        {
        }
        QString cell(Label* label) const { return label->caption(); }
        void typeAndEnter(const QString& text)
        {
            form.Text1->setFocus();
            QTest::keyClicks(form.Text1, text);
            QTest::keyClick(form.Text1, Qt::Key_Return);
        }
        size_t heardFrames()
        {
            if (!form.player().waitUntilIdle(playbackTimeout))
                return 0;
            return test::readWav(wav).frames();
        }
    };

private slots:
    void initTestCase() { QVERIFY(qEnvironmentVariableIsSet("DISPLAY")); }

    void controlsSitWhereTheTableSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Command1") << "Command1" << QRect(112, 64, 89, 25);
        QTest::newRow("Text1") << "Text1" << QRect(0, 8, 305, 25);
        QTest::newRow("play") << "play" << QRect(112, 40, 89, 25);
        QTest::newRow("Label6") << "Label6" << QRect(128, 150, 153, 17);
        QTest::newRow("Label5") << "Label5" << QRect(0, 96, 313, 49);
        QTest::newRow("Label4") << "Label4" << QRect(248, 96, 49, 41);
        QTest::newRow("Label3") << "Label3" << QRect(168, 96, 65, 49);
        QTest::newRow("Label2") << "Label2" << QRect(88, 96, 49, 49);
        QTest::newRow("Label1") << "Label1" << QRect(16, 104, 33, 33);
        QTest::newRow("WindowsMediaPlayer1") << "WindowsMediaPlayer1" << QRect(0, 144, 313, 65);
    }

    void controlsSitWhereTheTableSays()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Fixture f;
        auto* w = f.form.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
        f.form.resize(800, 600); // nothing moves when the window does
        QCOMPARE(w->geometry(), rect);
    }

    void windowIsBlackAndCaptionedWithItsStartTexts()
    {
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QStringLiteral("Ljudora"));
        QCOMPARE(f.form.size(), QSize(312, 162));
        QCOMPARE(f.form.play->text(), QStringLiteral("Prata"));
        QCOMPARE(f.form.Command1->text(), QStringLiteral("Rensa pappret"));
        const QStringList start{"", "1", "", "0", ""};
        const QList<Label*> cells{f.form.Label1, f.form.Label2, f.form.Label3, f.form.Label4,
                                  f.form.Label5};
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(cells[i]->caption(), start[i]);
        QVERIFY(f.form.Label6->caption().contains("example.org"));
        QVERIFY(f.form.Text1->maxLength() >= std::numeric_limits<int>::max());
    }

    void stackingHidesTheWorkingCellsAndTheAddress()
    {
        Fixture f;
        const QStringList bottomToTop{
            "Label1", "Label2", "Label3",  "Label4", "Label5", "Label6", "WindowsMediaPlayer1",
            "play",   "Text1",  "Command1"};
        QList<QObject*> order;
        for (QObject* child : f.form.children())
            if (bottomToTop.contains(child->objectName()))
                order.append(child);
        QStringList names;
        for (QObject* o : order)
            names << o->objectName();
        QCOMPARE(names, bottomToTop);

        // What is drawn: the cells' places are paper-white, the address's place is the player.
        QVERIFY(showActive(f.form));
        const QImage shot = f.form.grab().toImage();
        for (Label* cell : {f.form.Label1, f.form.Label2, f.form.Label3, f.form.Label4})
            QCOMPARE(shot.pixelColor(cell->geometry().center()), QColor(Qt::white));
        const QColor strip = f.form.WindowsMediaPlayer1->palette().color(QPalette::Window);
        QCOMPARE(shot.pixelColor(150, 155), strip);
        QCOMPARE(shot.pixelColor(2, 80), QColor(Qt::black)); // window background
        // The buttons overlap by one row, the clear button on top.
        QCOMPARE(f.form.childAt(150, 64), f.form.Command1);
    }

    void focusGoesPlayerPlayText1Command1()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        QList<QWidget*> chain = f.form.WindowsMediaPlayer1->focusChain();
        // The box has the focus from the start; the player is still first in the order.
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        chain << f.form.play << f.form.Text1 << f.form.Command1 << chain.first();
        chain.first()->setFocus();
        QCOMPARE(QApplication::focusWidget(), chain.first());
        for (qsizetype i = 1; i < chain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), chain[i]);
        }
        for (Label* l : f.form.findChildren<Label*>())
            QCOMPARE(l->focusPolicy(), Qt::NoFocus);
    }

    void enterInTheTextBoxReadsTheWordAloud()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter("back");
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("back"));
        QCOMPARE(f.cell(f.form.Label1), QStringLiteral("5"));
        QCOMPARE(f.cell(f.form.Label2), QStringLiteral("1"));
        QCOMPARE(f.cell(f.form.Label3), QStringLiteral("k"));
        QCOMPARE(f.cell(f.form.Label4), QStringLiteral("0"));
        QCOMPARE(f.form.Text1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        QCOMPARE(f.heardFrames(), shippedFrames({"b", "a", "k"}));
    }

    void clickingPlayDoesWhatEnterDoes()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.form.Text1->setText("back");
        QTest::mouseClick(f.form.play, Qt::LeftButton);
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("back"));
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
        QCOMPARE(f.heardFrames(), shippedFrames({"b", "a", "k"}));
    }

    void enterOnAnEmptyBoxDoesNothing()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter(QString());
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
        QCOMPARE(f.cell(f.form.Label1), QStringLiteral("4"));
        QCOMPARE(f.cell(f.form.Label3), QStringLiteral("j"));
        f.typeAndEnter("ab");
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("ab"));
    }

    void afterClearEnterClicksClearUntilTheTimerTicks()
    {
        Fixture f;
        f.form.Timer1->stop(); // ticks come from the test
        QVERIFY(showActive(f.form));
        f.typeAndEnter("ab");
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.form.Command1);
        f.form.Text1->setText("cd");
        QTest::keyClick(f.form.Command1, Qt::Key_Return); // clicks the focused clear button
        QCOMPARE(f.cell(f.form.Label5), QString());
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
        f.form.play->setFocus();
        QCOMPARE(QApplication::focusWidget(), f.form.play);
        QVERIFY(tick(f.form));
        QCOMPARE(QApplication::focusWidget(), f.form.Text1);
    }

    void failedPassIsShownAndTheNextPassStartsClean_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("paperAfter");
        // "abc": newMedia, currentPlaylist, appendItem per key, then controls, play.
        QTest::newRow("second newMedia") << 4 << "ab";
        QTest::newRow("play") << 11 << "abc";
    }

    void failedPassIsShownAndTheNextPassStartsClean()
    {
        QFETCH(int, failAt);
        QFETCH(QString, paperAfter);
        Fixture f(
            [failAt](ClipPlayer& real) { return std::make_unique<FailingPlayer>(real, failAt); });
        QVERIFY(showActive(f.form));
        f.typeAndEnter("abc");

        QMessageBox* box = openErrorBox(f.form);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Ljudora"));
        QVERIFY(box->text().contains("refused"));
        QCOMPARE(f.cell(f.form.Label5), paperAfter);
        QCOMPARE(f.cell(f.form.Label2), QStringLiteral("1"));
        QCOMPARE(f.cell(f.form.Label4), QStringLiteral("0"));
        box->accept();
        QTRY_VERIFY(!openErrorBox(f.form));

        f.form.Text1->setText("xy");
        QTest::mouseClick(f.form.play, Qt::LeftButton);
        QVERIFY(f.cell(f.form.Label5).endsWith("xy"));
        QCOMPARE(f.form.Text1->text(), QString());
    }

    void failedClearKeepsThePaper()
    {
        // "ab" takes 8 calls; the clear's currentPlaylist is the 9th.
        Fixture f([](ClipPlayer& real) { return std::make_unique<FailingPlayer>(real, 9); });
        QVERIFY(showActive(f.form));
        f.typeAndEnter("ab");
        QTest::mouseClick(f.form.Command1, Qt::LeftButton);
        QVERIFY(openErrorBox(f.form));
        QCOMPARE(f.cell(f.form.Label5), QStringLiteral("ab"));
    }

    void longPastedTextIsReadWhole()
    {
        Fixture f({}, OutputTarget::offline()); // hours of letters: not written out
        QVERIFY(showActive(f.form));
        QString text;
        for (int i = 0; i < 40000; ++i)
            text.append(QChar(u"abcdefghij klmnop"[i % 17]));
        QGuiApplication::clipboard()->setText(text);
        f.form.Text1->setFocus();
        QTest::keyClick(f.form.Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.form.Text1->text().size(), text.size()); // no length limit
        QTest::keyClick(f.form.Text1, Qt::Key_Return);
        QCOMPARE(f.cell(f.form.Label5), text);
        QCOMPARE(f.cell(f.form.Label1), QString::number(text.size() + 1));
        QVERIFY(f.form.player().queue().size() > 30000);
    }

    void withoutASoundServerTheWindowKeepsWorking()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/ljudora-test-socket");
        Form1 form(Form1Options{OutputTarget::system(), ClipFolder(), {}});
        QVERIFY(showActive(form));
        QTRY_COMPARE(form.WindowsMediaPlayer1->displayText(), QStringLiteral("Inget ljud ut"));
        form.Text1->setFocus();
        QTest::keyClicks(form.Text1, "sol");
        QTest::keyClick(form.Text1, Qt::Key_Return);
        QCOMPARE(form.Label5->caption(), QStringLiteral("sol"));
        QCOMPARE(form.player().queue().size(), size_t(3));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(form.Label5->caption(), QString());
        qunsetenv("PULSE_SERVER");
    }

    void playerDisplayNamesAMissingClip()
    {
        Fixture f;
        QVERIFY(showActive(f.form));
        f.typeAndEnter("a/");
        QVERIFY(f.form.player().waitUntilIdle(playbackTimeout));
        QTRY_VERIFY(f.form.WindowsMediaPlayer1->displayText().contains("saknas"));
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
