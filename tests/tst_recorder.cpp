// The recorder window, driven as a teacher drives it, under Xvfb, recording from a private
// PulseAudio server whose null sink monitor is the default source: what is played into the
// sink (paplay of a tone, of an espeak-ng word) is what the teacher "says".

#include "ClipCheck.h"
#include "ClipPipeline.h"
#include "ClipPlayer.h"
#include "KeyButton.h"
#include "KeyGrid.h"
#include "LevelMeter.h"
#include "Recorder.h"
#include "RecorderWindow.h"
#include "TalkPass.h"
#include "UniqueFd.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/ClipDir.h"
#include "fixtures/PrivateSoundServer.h"
#include "support/AnswerQuestion.h"
#include "support/ShowActive.h"
#include "support/SinkPlayback.h"
#include "support/SwedishTestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>

using namespace ljudora;
using namespace ljudora::test;
using State = Recorder::State;
using Problem = Recorder::Problem;

enum class Input
{
    There,
    None,
    VanishesMidTake,
};
Q_DECLARE_METATYPE(Input)

namespace {

constexpr int processTimeoutMs = 10000;
constexpr auto playbackTimeout = std::chrono::seconds(20);

// Every file in a folder, hidden ones (a temporary name left behind) too, with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        files.insert(name, f.readAll());
    }
    return files;
}

QByteArray bytesOf(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// The project's decoder on an MP3 file's bytes.
std::vector<float> decodeMp3(const QByteArray& mp3)
{
    ClipDir dir;
    dir.addBytes(QStringLiteral("x"), mp3);
    return dir.decoded(QStringLiteral("x"));
}

// The largest difference between what was heard and `source` played at the player's volume
// (every player here has the stored settings); huge when the lengths differ.
double heardAs(const std::vector<float>& heard, const std::vector<float>& source)
{
    if (heard.size() != source.size() || source.empty())
        return 1e9;
    const float gain = PlayerSettings().leftGain();
    double worst = 0;
    for (size_t i = 0; i < source.size(); ++i)
        worst = std::max(worst, double(std::fabs(heard[i] - source[i] * gain)));
    return worst;
}

// One step of a 16-bit WAV file, and a little for its rounding.
constexpr double wavStep = 1.5 / 32767;

clips::MonoAudio mono(std::vector<float> samples)
{
    return {clips::clipRate, std::move(samples)};
}

} // namespace

class RecorderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir xdg_;
    QTemporaryDir sounds_;
    QString ownFolder_;

    // A fresh window on a fresh sound server for every case.
    struct Fixture
    {
        PrivateSoundServer server;
        QTemporaryDir out;
        QString takeWav = out.path() + "/take.wav";
        QString keyWav = out.path() + "/key.wav";
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::wavFile(takeWav),
                                          OutputTarget::wavFile(keyWav)}};
        RecorderWindow window{recorder};

        bool start()
        {
            // The monitor's own recorder keeps the null sink at low latency: what is played
            // reaches the capture at once rather than in the sink's 2 s idle blocks.
            if (!server.start() || !server.startRecording())
                return false;
            QTest::qWait(2100);
            return showActive(window);
        }
        KeyButton* key(const QString& k) const { return window.grid()->buttonFor(k); }
        void choose(const QString& k) { QTest::mouseClick(key(k), Qt::LeftButton); }
        // Holds Space on the chosen key while `sound` plays into the sink (none: silence),
        // and `moreMs` after it.
        void holdSpaceWhilePlaying(const QString& sound, int moreMs = 200,
                                   const std::function<void()>& meanwhile = {})
        {
            KeyButton* button = key(recorder.key());
            button->setFocus();
            QTest::keyPress(button, Qt::Key_Space);
            QTest::qWait(300);
            if (meanwhile)
                meanwhile();
            if (!sound.isEmpty())
                QVERIFY(playIntoSink(sound));
            QTest::qWait(moreMs);
            QTest::keyRelease(button, Qt::Key_Space);
        }
        bool waitForState(State state, int timeoutMs = processTimeoutMs)
        {
            QDeadlineTimer deadline(timeoutMs);
            while (recorder.state() != state && !deadline.hasExpired())
                QTest::qWait(20);
            return recorder.state() == state;
        }
    };

    QString tone_, espeakWord_, loudTone_;

private slots:
    void initTestCase()
    {
        if (!PrivateSoundServer::available())
            QSKIP("pulseaudio and parec are needed");
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg_.path()));
        ownFolder_ = ClipFolder::userClipFolder();
        QVERIFY(ownFolder_.startsWith(xdg_.path()));

        tone_ = sounds_.path() + "/tone.wav"; // 0.6 s of 300 Hz at a speaking level
        writeWav(tone_, sine(300, 0, 26460, 44100, 1, 0.3));
        loudTone_ = sounds_.path() + "/loud.wav"; // full scale: the capture hits its limit
        writeWav(loudTone_, sine(200, 0, 26460, 44100, 1, 1.0));
        espeakWord_ = sounds_.path() + "/sol.wav";
        QVERIFY(runPulseClient(QStringLiteral("espeak-ng"),
                               {"-v", "sv", "-w", espeakWord_, QStringLiteral("sol")}));
    }

    void cleanup()
    {
        QDir(ownFolder_).removeRecursively();
        QDir(ClipFolder::userDataFolder() + "/tidigare").removeRecursively();
    }

    void aKeptTakeIsTheKeysClip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");
        QTest::newRow("tone as a") << "a" << tone_ << 0.58 << 0.7;
        QTest::newRow("espeak-ng word as \u00f6")
            << QStringLiteral("\u00f6") << espeakWord_ << 0.2 << 1.5;
        QTest::newRow("tone as the blank's pause") << "ms" << tone_ << 0.58 << 0.7;
    }

    void aKeptTakeIsTheKeysClip()
    {
        QFETCH(QString, key);
        QFETCH(QString, sound);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        Fixture f;
        QVERIFY(f.start());
        f.choose(key);
        QCOMPARE(f.recorder.key(), key);
        QCOMPARE(f.key(key)->heardFrom(), OwnRecordings::HeardFrom::Shipped);
        QSignalSpy levels(f.window.meter(), &QProgressBar::valueChanged);

        f.holdSpaceWhilePlaying(sound);
        QVERIFY(f.waitForState(State::Reviewing));
        // The meter showed the sound while recording (the tone peaks at -10.5 dBFS), and
        // falls back once the take is over.
        int loudest = f.window.meter()->minimum();
        for (const auto& args : levels)
            loudest = std::max(loudest, args.at(0).toInt());
        QVERIFY2(loudest / 10.0 > -20 && loudest / 10.0 < -3, qPrintable(QString::number(loudest)));
        QCOMPARE(f.window.meter()->value(), f.window.meter()->minimum());
        QVERIFY(f.recorder.take());
        const QByteArray mp3 = bytesOf(f.recorder.take()->mp3);
        QVERIFY(f.recorder.take()->seconds >= minSeconds);
        QVERIFY2(f.recorder.take()->seconds <= maxSeconds,
                 qPrintable(QString::number(f.recorder.take()->seconds)));
        QVERIFY(snapshot(ownFolder_).isEmpty()); // nothing written before "Behåll"

        // Played back at once, through the project's player: exactly the take.
        QVERIFY(f.recorder.takePlayer().waitUntilIdle(playbackTimeout));
        const std::vector<float> take = decodeMp3(mp3);
        QVERIFY(heardAs(readWav(f.takeWav).channel(0), take) <= wavStep);

        QTest::mouseClick(f.window.keepButton(), Qt::LeftButton);
        QCOMPARE(f.recorder.state(), State::Idle);
        QCOMPARE(snapshot(ownFolder_), (QMap<QString, QByteArray>{{key + ".mp3", mp3}}));
        QCOMPARE(f.key(key)->heardFrom(), OwnRecordings::HeardFrom::Own);
        QVERIFY(f.key(key)->accessibleName().contains(QStringLiteral("egen")));
        QVERIFY(f.window.resetButton()->isEnabled());

        // The clip-set checks, as `ljudora-clips check` makes them: as loud as the set, quiet
        // edges with a fall, no DC, not clipped; and under the set's peak ceiling.
        const std::vector<float> kept = decodeClip(ClipFolder(ClipFolder::userDataFolder()), key);
        const clips::ClipCheck check = clips::checkClip(mono(kept));
        QString problems;
        for (const std::string& p : check.problems())
            problems += QString::fromStdString(p) + "; ";
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVERIFY(std::fabs(check.loudness - clips::targetLoudness) <= clips::loudnessToleranceDb);
        QVERIFY(check.peakDb <= clips::peakCeilingDb);
        qInfo("%s: %.3f s, loudness %.2f, peak %.2f dBFS, edges %.1f/%.1f ms, fall %.1f ms, "
              "DC %.3f",
              qPrintable(key), kept.size() / double(clips::clipRate), check.loudness, check.peakDb,
              check.leadingMs, check.trailingMs, check.fallMs, check.dcRatio);

        // The reading window's player, looking keys up as it does, now plays the recording.
        ClipPlayer reader(PlayerSettings{}, OutputTarget::offline(), ClipFolder());
        reader.currentPlaylist().appendItem(reader.newMedia(TalkPass::clipPath(toReaderText(key))));
        reader.controls().play();
        const std::vector<float> heard = renderUntilIdle(reader.queue());
        QVERIFY2(heardAs(heard, kept) == 0, qPrintable(QString::number(heard.size())));
        QVERIFY(heardAs(heard, decodeShippedClip(key)) > 1e-2);

        // Enter in the grid plays the key as the reading window would: the recording.
        QTest::keyClick(f.key(key), Qt::Key_Return);
        QVERIFY(f.recorder.keyPlayer().waitUntilIdle(playbackTimeout));
        QVERIFY(heardAs(readWav(f.keyWav).channel(0), kept) <= wavStep);

        // "Återställ" asks first; "Avbryt" leaves the recording where it is.
        QString asked;
        answerNextQuestion(QStringLiteral("Avbryt"), &asked);
        QTest::mouseClick(f.window.resetButton(), Qt::LeftButton);
        QVERIFY2(asked.contains(QStringLiteral("\u00c5terst\u00e4lla")), qPrintable(asked));
        QCOMPARE(snapshot(ownFolder_), (QMap<QString, QByteArray>{{key + ".mp3", mp3}}));
        QVERIFY(!f.window.earlierButton()->isEnabled());
        // Answered, it brings the shipped sound back, and keeps the recording to bring back.
        answerNextQuestion(QStringLiteral("\u00c5terst\u00e4ll"));
        QTest::mouseClick(f.window.resetButton(), Qt::LeftButton);
        QVERIFY(snapshot(ownFolder_).isEmpty());
        QCOMPARE(f.key(key)->heardFrom(), OwnRecordings::HeardFrom::Shipped);
        QVERIFY(!f.window.resetButton()->isEnabled());
        QVERIFY(f.window.earlierButton()->isEnabled());
        QTest::mouseClick(f.window.earlierButton(), Qt::LeftButton);
        QCOMPARE(snapshot(ownFolder_), (QMap<QString, QByteArray>{{key + ".mp3", mp3}}));
        QCOMPARE(f.key(key)->heardFrom(), OwnRecordings::HeardFrom::Own);
        QVERIFY(!f.window.earlierButton()->isEnabled());
    }

    // A recording put in or taken out of the own folder by another program shows at once,
    // also when that program made the folder.
    void keysFollowTheFolder()
    {
        PrivateSoundServer server;
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        KeyButton* m = window.grid()->buttonFor("m");
        QCOMPARE(m->heardFrom(), OwnRecordings::HeardFrom::Shipped);
        QVERIFY(!QDir(ownFolder_).exists());
        QVERIFY(QDir().mkpath(ownFolder_));
        writeMp3(ownFolder_ + "/m.mp3", sine(300, 0, 9000, 44100, 1));
        QTRY_COMPARE_WITH_TIMEOUT(m->heardFrom(), OwnRecordings::HeardFrom::Own, 10000);
        QVERIFY(window.resetButton()->isEnabled() == (recorder.key() == "m"));
        QVERIFY(QFile::remove(ownFolder_ + "/m.mp3"));
        QTRY_COMPARE_WITH_TIMEOUT(m->heardFrom(), OwnRecordings::HeardFrom::Shipped, 10000);
    }

    // "Importera fil…" makes a phone's file the chosen key's take, the same bytes as
    // `ljudora-clips import --key`, heard and then kept like a recorded one.
    void aFileImportedInTheWindowIsTheSameAsFromTheCommandLine()
    {
        Fixture f;
        QVERIFY(f.start());
        const QString phone = sounds_.path() + "/Inspelning 3.wav";
        QFile::remove(phone);
        QVERIFY(QFile::copy(tone_, phone));
        QTemporaryDir commandLine;
        QProcess p;
        p.start(LJUDORA_CLIPS, {"import", "--into", commandLine.path(), "--key", "m", phone});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile expected(commandLine.path() + "/" + QStringLiteral("bokst\u00e4ver") + "/m.mp3");
        QVERIFY(expected.open(QIODevice::ReadOnly));
        const QByteArray mp3 = expected.readAll();

        f.choose(QStringLiteral("m"));
        f.window.setFileChooser([&] { return phone; });
        QTest::mouseClick(f.window.importButton(), Qt::LeftButton);
        QVERIFY(f.waitForState(State::Reviewing));
        QCOMPARE(bytesOf(f.recorder.take()->mp3), mp3);
        QVERIFY(snapshot(ownFolder_).isEmpty()); // nothing written before "Behåll"
        QTest::mouseClick(f.window.keepButton(), Qt::LeftButton);
        QCOMPARE(snapshot(ownFolder_), (QMap<QString, QByteArray>{{"m.mp3", mp3}}));

        // A file that is no sound is said so, and nothing changes.
        f.window.setFileChooser([&] { return sounds_.path() + "/sol.wav.txt"; });
        QTest::mouseClick(f.window.importButton(), Qt::LeftButton);
        QVERIFY(f.waitForState(State::Idle));
        QTRY_VERIFY(f.recorder.problem() == Problem::Unusable);
        QCOMPARE(snapshot(ownFolder_), (QMap<QString, QByteArray>{{"m.mp3", mp3}}));
    }

    // Each key says what is really heard: an own file that does not play, a link or a folder
    // in its place, is nothing heard, said so, and "Återställ" puts it away.
    void anOwnEntryThatDoesNotPlayIsSaidAndCanBeReset_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged file") << "damaged";
        QTest::newRow("dangling link") << "link";
        QTest::newRow("folder") << "folder";
    }

    void anOwnEntryThatDoesNotPlayIsSaidAndCanBeReset()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(ownFolder_));
        const QString entry = ownFolder_ + "/n.mp3";
        if (kind == "damaged") {
            QFile f(entry);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(3000, 'x'));
        } else if (kind == "link") {
            QVERIFY(QFile::link(ownFolder_ + "/nowhere.mp3", entry));
        } else {
            QVERIFY(QDir().mkpath(entry));
        }
        PrivateSoundServer server;
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        KeyButton* n = window.grid()->buttonFor("n");
        QTest::mouseClick(n, Qt::LeftButton);
        QCOMPARE(n->heardFrom(), OwnRecordings::HeardFrom::OwnUnplayable);
        QVERIFY2(n->accessibleName().contains(QStringLiteral("g\u00e5r inte att spela")),
                 qPrintable(n->accessibleName()));
        QTest::mouseClick(window.playButton(), Qt::LeftButton);
        QCOMPARE(recorder.problem(), Problem::NoSound);
        QVERIFY(window.resetButton()->isEnabled());
        answerNextQuestion(QStringLiteral("\u00c5terst\u00e4ll"));
        QTest::mouseClick(window.resetButton(), Qt::LeftButton);
        QVERIFY(!QFileInfo(entry).exists() && !QFileInfo(entry).isSymLink());
        QCOMPARE(n->heardFrom(), OwnRecordings::HeardFrom::Shipped);
    }

    // The pause of a blank may be silence: a teacher who wants a longer or shorter pause
    // records one. For a letter, silence is refused (aTakeThatCannotBeUsedLeavesTheFolderAlone).
    void aSilentTakeIsThePause()
    {
        Fixture f;
        QVERIFY(f.start());
        f.choose(QStringLiteral("ms"));
        f.holdSpaceWhilePlaying(QString(), 600);
        QVERIFY(f.waitForState(State::Reviewing));
        QVERIFY2(f.recorder.take()->seconds > 0.5 && f.recorder.take()->seconds < 1.5,
                 qPrintable(QString::number(f.recorder.take()->seconds)));
        QTest::mouseClick(f.window.keepButton(), Qt::LeftButton);
        const std::vector<float> kept =
            decodeClip(ClipFolder(ClipFolder::userDataFolder()), QStringLiteral("ms"));
        QVERIFY(kept.size() > clips::clipRate / 2);
        float loudest = 0;
        for (const float v : kept)
            loudest = std::max(loudest, std::fabs(v));
        QVERIFY2(loudest < 1e-3f, qPrintable(QString::number(loudest)));
        QCOMPARE(f.key("ms")->heardFrom(), OwnRecordings::HeardFrom::Own);
    }

    // A capital with an own recording of its own (M.mp3 from an import with --key M) is heard
    // for "M" instead of the letter's: its key shows and says it, and "Återställ" asks naming
    // both and puts both away.
    void aCapitalsOwnRecordingShowsAndIsResetWithItsLetter_data()
    {
        QTest::addColumn<bool>("letterOwn");
        QTest::newRow("m and M") << true;
        QTest::newRow("M only") << false;
    }

    void aCapitalsOwnRecordingShowsAndIsResetWithItsLetter()
    {
        QFETCH(bool, letterOwn);
        QVERIFY(QDir().mkpath(ownFolder_));
        writeMp3(ownFolder_ + "/M.mp3", sine(300, 0, 9000, 44100, 1));
        if (letterOwn)
            writeMp3(ownFolder_ + "/m.mp3", sine(400, 0, 9000, 44100, 1));
        const auto before = snapshot(ownFolder_);
        PrivateSoundServer server;
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        KeyButton* m = window.grid()->buttonFor("m");
        QVERIFY(m->capitalOwn());
        QVERIFY(!window.grid()->buttonFor("n")->capitalOwn());
        QVERIFY2(m->accessibleName().contains(QStringLiteral("M har en egen inspelning")),
                 qPrintable(m->accessibleName()));
        QVERIFY(m->accessibleName().startsWith(letterOwn ? QStringLiteral("m, egen inspelning")
                                                         : QStringLiteral("m, inbyggt ljud")));
        QVERIFY(m->width() >= m->sizeHint().width());
        QTest::mouseClick(m, Qt::LeftButton);
        QVERIFY2(window.chosenLine()->text().contains(QStringLiteral("\u201dM\u201d")),
                 qPrintable(window.chosenLine()->text()));
        QVERIFY(window.resetButton()->isEnabled());

        QString asked;
        answerNextQuestion(QStringLiteral("Avbryt"), &asked);
        QTest::mouseClick(window.resetButton(), Qt::LeftButton);
        QVERIFY2(asked.contains(QStringLiteral("\u201dM\u201d")), qPrintable(asked));
        QCOMPARE(asked.contains(QStringLiteral("\u201dm\u201d")), letterOwn);
        QCOMPARE(snapshot(ownFolder_), before);

        answerNextQuestion(QStringLiteral("\u00c5terst\u00e4ll"));
        QTest::mouseClick(window.resetButton(), Qt::LeftButton);
        QVERIFY(snapshot(ownFolder_).isEmpty());
        QVERIFY(!m->capitalOwn());
        QCOMPARE(m->heardFrom(), OwnRecordings::HeardFrom::Shipped);
        QVERIFY(!m->accessibleName().contains(QStringLiteral("M har")));
        QVERIFY(!window.resetButton()->isEnabled());
        // Both were put away, not deleted: they are among the earlier recordings.
        QCOMPARE(QDir(ClipFolder::userDataFolder() + "/tidigare/M.mp3").isEmpty(), false);
        QCOMPARE(QDir(ClipFolder::userDataFolder() + "/tidigare/m.mp3").exists(), letterOwn);
    }

    // Closing the window while a take waits asks what to do with it.
    void closingWithATakeWaitingAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Beh\u00e5ll") << QStringLiteral("Beh\u00e5ll") << true << true;
        QTest::newRow("Sl\u00e4ng") << QStringLiteral("Sl\u00e4ng") << true << false;
        QTest::newRow("Avbryt") << QStringLiteral("Avbryt") << false << false;
    }

    void closingWithATakeWaitingAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(f.start());
        f.choose(QStringLiteral("l"));
        f.holdSpaceWhilePlaying(tone_);
        QVERIFY(f.waitForState(State::Reviewing));
        const QByteArray mp3 = bytesOf(f.recorder.take()->mp3);
        QString asked;
        answerNextQuestion(answer, &asked);
        QCOMPARE(f.window.close(), closes);
        QVERIFY2(asked.contains(QStringLiteral("\u201dl\u201d")), qPrintable(asked));
        QCOMPARE(f.window.isVisible(), !closes);
        QCOMPARE(f.recorder.state(), closes ? State::Idle : State::Reviewing);
        const QMap<QString, QByteArray> expected =
            kept ? QMap<QString, QByteArray>{{"l.mp3", mp3}} : QMap<QString, QByteArray>{};
        QCOMPARE(snapshot(ownFolder_), expected);
    }

    void aTakeThatCannotBeUsedLeavesTheFolderAlone_data()
    {
        QTest::addColumn<QString>("sound"); // "" for silence
        QTest::addColumn<int>("holdMs");    // beyond the sound
        QTest::addColumn<Input>("input");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("says");
        QTest::newRow("silent") << QString() << 600 << Input::There << Problem::Silent
                                << QStringLiteral("tyst");
        QTest::newRow("clipped") << loudTone_ << 200 << Input::There << Problem::Clipped
                                 << QStringLiteral("f\u00f6r stark");
        QTest::newRow("stopped at 10 s")
            << tone_ << 11000 << Input::There << Problem::TooLong << QStringLiteral("10 sekunder");
        QTest::newRow("no input") << QString() << 600 << Input::None << Problem::NoInput
                                  << QStringLiteral("Ingen mikrofon");
        QTest::newRow("input vanishes mid-take")
            << QString() << 600 << Input::VanishesMidTake << Problem::InputLost
            << QStringLiteral("f\u00f6rsvann");
    }

    void aTakeThatCannotBeUsedLeavesTheFolderAlone()
    {
        QFETCH(QString, sound);
        QFETCH(int, holdMs);
        QFETCH(Input, input);
        QFETCH(Problem, problem);
        QFETCH(QString, says);
        // An own recording is there already, for this key and another: neither may change.
        QDir().mkpath(ownFolder_);
        ClipDir made;
        made.addTone(QStringLiteral("k"), 500, 8000);
        QFile::copy(made.fileFor("k"), ownFolder_ + "/k.mp3");
        QFile::copy(made.fileFor("k"), ownFolder_ + "/b.mp3");
        const auto before = snapshot(ownFolder_);

        Fixture f;
        QVERIFY(f.start());
        f.choose(QStringLiteral("k"));
        QCOMPARE(f.key("k")->heardFrom(), OwnRecordings::HeardFrom::Own);
        if (input == Input::None)
            QVERIFY(removeSink());
        f.holdSpaceWhilePlaying(sound, holdMs, [&] {
            if (input == Input::VanishesMidTake)
                QVERIFY(removeSink());
        });
        QVERIFY(f.waitForState(State::Idle));
        QCOMPARE(f.recorder.problem(), problem);
        QVERIFY2(f.recorder.message().contains(says), qPrintable(f.recorder.message()));
        QCOMPARE(f.window.messageLine()->text(), f.recorder.message());
        QVERIFY(!f.recorder.take());
        QVERIFY(!f.window.keepButton()->isEnabled());
        QCOMPARE(snapshot(ownFolder_), before);
        QCOMPARE(f.key("k")->heardFrom(), OwnRecordings::HeardFrom::Own);

        // The window goes on: the next take can be made (or tried) at once.
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        if (input == Input::There)
            QCOMPARE(f.recorder.state(), State::Recording);
        else
            QTRY_COMPARE(f.recorder.state(), State::Idle); // the capture connects off this thread
    }

    // A server that takes the connection and never answers: the window goes on (its event
    // loop is never held up) and after about a second says the server does not answer.
    void aServerThatNeverAnswersIsSaidAndTheWindowGoesOn()
    {
        Fixture f;
        QVERIFY(f.start());
        const QByteArray path = QFile::encodeName(f.out.path()) + "/silent-server";
        UniqueFd silent(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        QVERIFY(silent &&
                ::bind(silent.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(silent.get(), 4) == 0); // connections wait, never accepted
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + path);
        auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", server); });

        QElapsedTimer clock;
        qint64 longestGap = 0, last = 0;
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        beat.start(20);
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(f.waitForState(State::Idle, 5000));
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(longestGap < 300, qPrintable(QString::number(longestGap)));
        QCOMPARE(f.recorder.problem(), Problem::NoInput);
        QVERIFY2(f.window.messageLine()->text().contains(QStringLiteral("Ljudservern svarar inte")),
                 qPrintable(f.window.messageLine()->text()));

        // With the server back, the next take starts.
        restore.dismiss();
        qputenv("PULSE_SERVER", server);
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QTest::qWait(1200);
        QCOMPARE(f.recorder.state(), State::Recording);
    }

    void clickToStartClickToStopThenRecordAgainAndThrowAway()
    {
        Fixture f;
        QVERIFY(f.start());
        f.choose(QStringLiteral("m"));
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QCOMPARE(f.recorder.state(), State::Recording);
        QVERIFY(f.recorder.clickMode());
        QCOMPARE(f.window.recordButton()->text(), QStringLiteral("Sluta spela in"));
        QTest::qWait(300);
        QVERIFY(playIntoSink(tone_));
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QVERIFY(f.waitForState(State::Reviewing));
        const QByteArray first = bytesOf(f.recorder.take()->mp3);
        // Another key cannot be chosen while the take waits: it belongs to "m".
        f.choose(QStringLiteral("n"));
        QCOMPARE(f.recorder.key(), QStringLiteral("m"));
        QVERIFY(f.key("m")->isChecked() && !f.key("n")->isChecked());
        QVERIFY(f.window.messageLine()->text().contains(QStringLiteral("\u201dm\u201d")));

        QTest::mouseClick(f.window.againButton(), Qt::LeftButton);
        QCOMPARE(f.recorder.state(), State::Recording);
        QVERIFY(f.recorder.clickMode()); // "Spela in igen" was a click: the next one stops
        QCOMPARE(f.window.recordButton()->text(), QStringLiteral("Sluta spela in"));
        QVERIFY(!f.recorder.take());
        QTest::qWait(300);
        QVERIFY(playIntoSink(espeakWord_));
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QVERIFY(f.waitForState(State::Reviewing));
        QVERIFY(bytesOf(f.recorder.take()->mp3) != first);

        QTest::mouseClick(f.window.discardButton(), Qt::LeftButton);
        QCOMPARE(f.recorder.state(), State::Idle);
        QVERIFY(f.key("m")->hasFocus()); // Space records again from here
        QVERIFY(!f.recorder.take());
        QVERIFY(snapshot(ownFolder_).isEmpty());
        QCOMPARE(f.key("m")->heardFrom(), OwnRecordings::HeardFrom::Shipped);
    }

    // Processing a take takes tens of milliseconds, less than a double click: the second click
    // of a double click on "Sluta spela in" lands on "Spela in" with the take waiting. It must
    // neither throw the take away nor start a new one.
    void aDoubleClickOnStopStopsOnce()
    {
        Fixture f;
        QVERIFY(f.start());
        f.choose(QStringLiteral("m"));
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QVERIFY(f.recorder.clickMode());
        QTest::qWait(300);
        QVERIFY(playIntoSink(tone_));
        QElapsedTimer sinceStop;
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        sinceStop.start();
        QVERIFY(f.waitForState(State::Reviewing));
        QVERIFY2(sinceStop.elapsed() < 300, qPrintable(QString::number(sinceStop.elapsed())));
        const QByteArray take = bytesOf(f.recorder.take()->mp3);
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QTest::qWait(500);
        QCOMPARE(f.recorder.state(), State::Reviewing);
        QVERIFY(f.recorder.take());
        QCOMPARE(bytesOf(f.recorder.take()->mp3), take);
        // Later, a click on "Spela in" is a new take again.
        QTest::mouseClick(f.window.recordButton(), Qt::LeftButton);
        QCOMPARE(f.recorder.state(), State::Recording);
    }

    // X11 sends a held key as release/press pairs, and Qt does not flag all of them as
    // auto-repeat: such a pair neither ends the take nor starts another.
    void aHeldSpaceIsOneTakeThoughX11RepeatsIt()
    {
        Fixture f;
        QVERIFY(f.start());
        KeyButton* key = f.key("a");
        key->setFocus();
        QTest::keyPress(key, Qt::Key_Space);
        QCOMPARE(f.recorder.state(), State::Recording);
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(100);
            QTest::keyRelease(key, Qt::Key_Space);
            QTest::keyPress(key, Qt::Key_Space);
        }
        QTest::qWait(100);
        QCOMPARE(f.recorder.state(), State::Recording);
        QVERIFY(!f.recorder.clickMode());
        QVERIFY(playIntoSink(tone_));
        QTest::keyRelease(key, Qt::Key_Space);
        QVERIFY(f.waitForState(State::Reviewing));
        QVERIFY(f.recorder.take()->seconds > 0.58);
    }

    void arrowsMoveBetweenKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("to");
        QTest::newRow("right") << "a" << int(Qt::Key_Right) << "b";
        QTest::newRow("left at the start") << "a" << int(Qt::Key_Left) << "a";
        QTest::newRow("down a row") << "a" << int(Qt::Key_Down) << "k";
        QTest::newRow("right across rows") << "j" << int(Qt::Key_Right) << "k";
        QTest::newRow("up to the letters") << "0" << int(Qt::Key_Up) << QStringLiteral("u");
        QTest::newRow("down onto the pause") << "7" << int(Qt::Key_Down) << "ms";
        QTest::newRow("up from the pause") << "ms" << int(Qt::Key_Up) << "0";
        QTest::newRow("down at the bottom") << "ms" << int(Qt::Key_Down) << "ms";
        QTest::newRow("\u00e9 then the digits")
            << QStringLiteral("\u00e9") << int(Qt::Key_Right) << "0";
    }

    void arrowsMoveBetweenKeys()
    {
        QFETCH(QString, from);
        QFETCH(int, arrow);
        QFETCH(QString, to);
        PrivateSoundServer server; // no server running: moving needs none
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        QTest::mouseClick(window.grid()->buttonFor(from), Qt::LeftButton);
        QTest::keyClick(window.grid()->buttonFor(from), Qt::Key(arrow));
        QCOMPARE(recorder.key(), to);
        QVERIFY(window.grid()->buttonFor(to)->isChecked());
        QVERIFY(window.grid()->buttonFor(to)->hasFocus());
        QVERIFY(window.chosenLine()->text().contains(
            "\u201d" + window.grid()->buttonFor(to)->text() + "\u201d"));
    }

    void everyControlHasAnAccessibleName()
    {
        PrivateSoundServer server;
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        int controls = 0;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(w) ||
                                 qobject_cast<QProgressBar*>(w);
            if (!w->isVisible() || !control)
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), w->metaObject()->className());
            ++controls;
        }
        QCOMPARE(controls, 41 /* keys */ + 8 /* buttons */ + 4 /* labels */ + 1 /* meter */);
        // A key says which recording is heard, not only its letter, and is one choice of many.
        QAccessibleInterface* pause =
            QAccessible::queryAccessibleInterface(window.grid()->buttonFor("ms"));
        QCOMPARE(pause->text(QAccessible::Name), QStringLiteral("mellanslag, inbyggt ljud"));
        QCOMPARE(pause->role(), QAccessible::RadioButton);
        QVERIFY(!pause->state().checked);
        QVERIFY(
            QAccessible::queryAccessibleInterface(window.grid()->buttonFor("a"))->state().checked);
    }

    // Under QT_SCALE_FACTOR=2 (a CTest run of its own) and with a dark palette: every control
    // gets the room it asks for, none overlaps another, and keys are drawn in the palette's ink.
    // The window fits the screen, however large the scale, and every key and button can be
    // brought into view (the focus does it) and clicked there.
    void everyKeyAndButtonIsReachable()
    {
        PrivateSoundServer server;
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(window.width() <= screen.width() && window.height() <= screen.height(),
                 qPrintable(QString("%1x%2 on %3x%4")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        qInfo("window %dx%d on a screen of %dx%d (device pixel ratio %.1f)", window.width(),
              window.height(), screen.width(), screen.height(), window.devicePixelRatio());
        QWidget* viewport = window.scrollArea()->viewport();
        int reached = 0;
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(&window) || !window.scrollArea()->widget()->isAncestorOf(b))
                continue;
            b->setEnabled(true);
            b->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QRect r(b->mapTo(viewport, QPoint(0, 0)), b->size());
            QVERIFY2(viewport->rect().contains(r), qPrintable(b->accessibleName()));
            ++reached;
        }
        QCOMPARE(reached, 41 + 8);
    }

    void fitsAndFollowsADarkPalette()
    {
        PrivateSoundServer server;
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
        dark.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        const QPalette before = QApplication::palette();
        QApplication::setPalette(dark);
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        QVERIFY(showActive(window));
        QTest::qWait(100);

        QList<QWidget*> controls;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->isVisible() && w->parentWidget() != nullptr &&
                (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                 qobject_cast<QProgressBar*>(w)))
                controls.append(w);
        }
        for (QWidget* w : controls) {
            const QSize need = w->minimumSizeHint();
            QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                     qPrintable(w->accessibleName()));
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            QVERIFY2(window.rect().contains(r), qPrintable(w->accessibleName()));
            for (QWidget* other : controls) {
                if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other))
                    continue;
                const QRect o(other->mapTo(&window, QPoint(0, 0)), other->size());
                QVERIFY2(!r.intersects(o),
                         qPrintable(w->accessibleName() + " / " + other->accessibleName()));
            }
        }

        // A key not chosen: a dark face with light ink, as the palette says.
        const QImage key = window.grid()->buttonFor("b")->grab().toImage();
        int light = 0, darkPixels = 0;
        for (int y = 0; y < key.height(); ++y) {
            for (int x = 0; x < key.width(); ++x) {
                const int v = qGray(key.pixel(x, y));
                light += v > 200;
                darkPixels += v < 80;
            }
        }
        QVERIFY2(darkPixels > key.width() * key.height() / 2,
                 qPrintable(QString::number(darkPixels)));
        QVERIFY(light > 20);
        QApplication::setPalette(before);
    }
};

LJUDORA_SWEDISH_TEST_MAIN(QApplication, RecorderTest)
#include "tst_recorder.moc"
