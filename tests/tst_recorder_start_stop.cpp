// The recorder's start and stop, driven the way a teacher's hands do it: 200 clicks, holds and
// Space taps at random intervals (seeded; LJUDORA_SEED picks another run), sent through the X
// server with xdotool, while a tone plays into the private sound server's sink. After each,
// the recorder must be where the teacher left it: recording until the next press after a
// click, a take waiting after a hold or a second press. A take that runs on, ends unasked or
// is lost shows as a state that differs.

#include "Recorder.h"
#include "RecorderWindow.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/PrivateSoundServer.h"
#include "support/ShowActive.h"
#include "support/SwedishTestMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ljudora;
using namespace ljudora::test;
using State = Recorder::State;

namespace {

bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

enum class Action
{
    Click,    // the mouse on "Spela in", pressed and let go at once
    Hold,     // the mouse held on it, longer than a click
    SpaceTap, // Space pressed and let go at once
};

const char* nameOf(Action a)
{
    return a == Action::Click ? "click" : a == Action::Hold ? "hold" : "Space tap";
}

} // namespace

class RecorderStartStopTest : public QObject
{
    Q_OBJECT

    QTemporaryDir data_;

private slots:
    void initTestCase()
    {
        if (!PrivateSoundServer::available())
            QSKIP("pulseaudio and parec are needed");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }

    void randomPressesNeverLoseATake()
    {
        PrivateSoundServer server;
        QVERIFY(server.start() && server.startRecording());
        // A tone as long as the whole run, at a speaking level: every take has sound in it.
        const QString tone = data_.path() + QStringLiteral("/tone.wav");
        writeWav(tone, sine(300, 0, 44100 * 20, 44100, 1, 0.3));
        QProcess player;
        QObject::connect(&player, &QProcess::finished, &player,
                         [&] { player.start(QStringLiteral("paplay"), {tone}); });
        player.start(QStringLiteral("paplay"), {tone});
        QTest::qWait(2100); // past the fresh sink's 2 s idle blocks

        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        QPushButton* record = window.recordButton();
        const QPoint at = record->mapToGlobal(record->rect().center());
        QVERIFY(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
        record->setFocus(Qt::OtherFocusReason); // where Space starts a take too

        const quint32 seed = qEnvironmentVariableIsSet("LJUDORA_SEED")
                                 ? qEnvironmentVariableIntValue("LJUDORA_SEED")
                                 : 26;
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        enum class Expect
        {
            Nothing,
            Recording,
            Waiting,
        } expect = Expect::Nothing;
        int takes = 0;
        for (int i = 0; i < 200; ++i) {
            // Longer than the pause after a stop in which a press counts as the same click.
            QTest::qWait(Recorder::pressAfterStopIgnoredMs + 50 + random.bounded(400));
            const auto action = Action(random.bounded(3));
            switch (action) {
            case Action::Click:
                QVERIFY(xdotool({"mousedown", "1"}));
                QTest::qWait(30 + random.bounded(120));
                QVERIFY(xdotool({"mouseup", "1"}));
                break;
            case Action::Hold:
                QVERIFY(xdotool({"mousedown", "1"}));
                QTest::qWait(Recorder::holdThresholdMs + 100 + random.bounded(400));
                QVERIFY(xdotool({"mouseup", "1"}));
                break;
            case Action::SpaceTap:
                QVERIFY(xdotool({"keydown", "space"}));
                QTest::qWait(30 + random.bounded(120));
                QVERIFY(xdotool({"keyup", "space"}));
                break;
            }
            // A press while recording stops the take; otherwise a click starts one that runs
            // until the next press and a hold makes one.
            if (expect == Expect::Recording || action == Action::Hold)
                expect = Expect::Waiting;
            else
                expect = Expect::Recording;

            const QString step = QStringLiteral("step %1 (%2), seed %3")
                                     .arg(i)
                                     .arg(QLatin1String(nameOf(action)))
                                     .arg(seed);
            if (expect == Expect::Waiting) {
                QDeadlineTimer deadline(15000);
                while (recorder.state() != State::Reviewing && !deadline.hasExpired())
                    QTest::qWait(10);
                QVERIFY2(recorder.state() == State::Reviewing && recorder.take(),
                         qPrintable(step + ": no take waiting; " + recorder.message()));
                ++takes;
            } else {
                QTest::qWait(150); // Space's release settles
                QVERIFY2(recorder.state() == State::Recording && recorder.clickMode(),
                         qPrintable(step + ": not recording until the next press; " +
                                    recorder.message()));
            }
            QVERIFY2(recorder.problem() == Recorder::Problem::None,
                     qPrintable(step + ": " + recorder.message()));
        }
        qInfo("200 presses, %d takes made and waiting in turn", takes);
        player.disconnect();
        player.kill();
        player.waitForFinished();
    }
};

LJUDORA_SWEDISH_TEST_MAIN(QApplication, RecorderStartStopTest)
#include "tst_recorder_start_stop.moc"
