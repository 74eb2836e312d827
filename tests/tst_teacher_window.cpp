// The teacher's window as a whole: its tabs, word recordings made on "Hela ord" (typed,
// recorded, kept, replaced and reset, as a letter's), and closing with a take waiting on
// either recording page. Under Xvfb, recording from a private PulseAudio server whose null
// sink monitor is the default source: what is played into the sink is what the teacher says.

#include "ClipFolder.h"
#include "OwnRecordings.h"
#include "Recorder.h"
#include "RecorderWindow.h"
#include "SettingsPage.h"
#include "TeacherWindow.h"
#include "WordPage.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/PrivateSoundServer.h"
#include "support/AnswerQuestion.h"
#include "support/ShowActive.h"
#include "support/SinkPlayback.h"
#include "support/SwedishTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ljudora;
using namespace ljudora::test;
using State = Recorder::State;

namespace {

// Upper bound for Fixture::waitFor. A state reached earlier ends the wait at the next 20 ms poll,
// so a generous value costs time only when a test fails.
constexpr int processTimeoutMs = 10000;

// A file that cannot be opened gives the same empty array as an empty file. The closing test
// relies on that: a take that was not kept is compared with QByteArray().
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the program started, ended within ten seconds and returned 0; a missing xdotool
// therefore fails the calling QVERIFY instead of passing unnoticed.
bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// The bytes are copied, so the result can still be compared with the saved file after the recorder
// has left its take behind.
QByteArray bytesOf(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Every file below a folder, by its path under it.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    // Hidden entries are listed too, so a stray dot file cannot escape the caller's check.
    // NoDotAndDotDot keeps the recursion from entering the same folder or its parent again. An
    // empty folder adds nothing to the result.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            for (const QString& below : filesBelow(info.filePath()))
                found << info.fileName() + "/" + below;
        else
            found << info.fileName();
    }
    return found;
}

} // namespace

// The two sounds are written once for the whole run. Each test function builds its own Fixture as
// a local, so window, recorders and server are gone before cleanup() empties the data folder.
class TeacherWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir sounds_;
    // Two different sounds, so that a replaced recording can be told from the first: the word test
    // requires the second take's bytes to differ.
    QString tone_, lowTone_;

    // The order of the members matters. The recorders' options take their paths from `out`, and
    // the window is built from both recorders; destruction runs the other way, so the window goes
    // first and the server last.
    struct Fixture
    {
        PrivateSoundServer server;
        QTemporaryDir out;
        // The output file names differ from those of `words` below, so the two recorders of one
        // fixture do not write over each other's files in the shared temporary folder.
        Recorder letters{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                         OutputTarget::wavFile(out.path() + "/take.wav"),
                                         OutputTarget::wavFile(out.path() + "/key.wav")}};
        // The lambda is called on the spot because `words` has to be set on the options before the
        // Recorder is constructed from them. Using `this` is fine here, since `out` is declared
        // earlier and already exists.
        Recorder words{[this] {
            RecorderOptions o{OwnRecordings::userWordFolder(),
                              ClipFolder({{ClipFolder::userDataFolder(), ClipFolder::Source::Own}}),
                              OutputTarget::wavFile(out.path() + "/word-take.wav"),
                              OutputTarget::wavFile(out.path() + "/word.wav")};
            o.words = true;
            return o;
        }()};
        TeacherWindow window{letters, words};

        // Constructing a Fixture starts no server, so a test that records must check this first.
        // The window is shown last, because key clicks and focus checks need it active.
        bool start()
        {
            // The monitor's own recorder keeps the null sink at low latency.
            if (!server.start() || !server.startRecording())
                return false;
            QTest::qWait(2100);
            return showActive(window);
        }
        WordPage& page() const { return *window.wordPage(); }
        // Goes through real key events and Return, so the page's own checking of the word runs as
        // it does for the teacher. The field is cleared first, since it can still hold the word
        // chosen before; index 2 is the word page's tab.
        void chooseWord(const QString& typed)
        {
            window.tabs()->setCurrentIndex(2);
            page().wordField()->setFocus();
            page().wordField()->clear();
            QTest::keyClicks(page().wordField(), typed);
            QTest::keyClick(page().wordField(), Qt::Key_Return);
        }
        // Holds "Spela in" while `sound` plays into the sink.
        void holdRecordWhilePlaying(QPushButton* record, const QString& sound)
        {
            QTest::mousePress(record, Qt::LeftButton);
            // This pause and the one after the sound keep the button held for a margin on both
            // sides, so the take does not begin or end in the middle of the tone.
            QTest::qWait(300);
            QVERIFY(playIntoSink(sound));
            QTest::qWait(200);
            QTest::mouseRelease(record, Qt::LeftButton);
        }
        bool waitFor(Recorder& recorder, State state)
        {
            QDeadlineTimer deadline(processTimeoutMs);
            // qWait keeps the event loop running, which the recorder's state changes need; a plain
            // sleep would hold them up. The state is read once more after the loop, so one reached
            // just at the deadline still counts.
            while (recorder.state() != state && !deadline.hasExpired())
                QTest::qWait(20);
            return recorder.state() == state;
        }
        // An empty result means that no take was ready in time; take() is read only once the
        // recorder is reviewing. The take is left waiting, and the caller decides whether to keep
        // it.
        QByteArray recordWord(const QString& sound)
        {
            holdRecordWhilePlaying(page().recordButton(), sound);
            if (!waitFor(words, State::Reviewing))
                return {};
            return bytesOf(words.take()->mp3);
        }
    };

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, also the one that needs no sound.
        if (!PrivateSoundServer::available())
            QSKIP("pulseaudio and parec are needed");
        tone_ = sounds_.path() + "/tone.wav";
        writeWav(tone_, sine(300, 0, 26460, 44100, 1, 0.3));
        lowTone_ = sounds_.path() + "/low.wav";
        writeWav(lowTone_, sine(180, 0, 22050, 44100, 1, 0.3));
    }

    // Runs after each data row as well. Without it the bil.mp3 kept by the first closing row would
    // still be there in the second, which expects to find no file.
    void cleanup() { QDir(ClipFolder::userDataFolder()).removeRecursively(); }

    void theWindowHasThreeTabsAndTheRecordersTitle()
    {
        Fixture f;
        QCOMPARE(f.window.tabs()->count(), 3);
        // The first tab must be the recorder page itself; for the other two it is enough that the
        // tab's widget holds the page somewhere inside. The other tests choose tabs by these
        // positions.
        QCOMPARE(f.window.tabs()->widget(0), f.window.recorderPage());
        QVERIFY(f.window.tabs()->widget(1)->isAncestorOf(f.window.settingsPage()));
        QVERIFY(f.window.tabs()->widget(2)->isAncestorOf(f.window.wordPage()));
        QCOMPARE(f.window.windowTitle(), f.window.recorderPage()->windowTitle());
        // QIcon has no equality operator; copies of the same icon share a cache key, so equal keys
        // show that the window took over the page's icon.
        QCOMPARE(f.window.windowIcon().cacheKey(),
                 f.window.recorderPage()->windowIcon().cacheKey());
        // The whole window on the screen, also a small one at a large scale.
        QVERIFY(showActive(f.window));
        // The available geometry leaves out panels, and the frame geometry includes the title bar,
        // so the comparison covers what the teacher really sees.
        const QRect room = f.window.screen()->availableGeometry();
        QVERIFY2(f.window.frameGeometry().width() <= room.width() &&
                     f.window.frameGeometry().height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                .arg(f.window.frameGeometry().width())
                                .arg(f.window.frameGeometry().height())
                                .arg(room.width())
                                .arg(room.height())));
    }

    // A word of letters only, in lower case, recorded, kept, replaced and reset: kept as
    // ord/WORD.mp3, the replaced and reset ones in tidigare-ord/, no letter touched.
    void aWordIsRecordedKeptReplacedAndReset()
    {
        Fixture f;
        QVERIFY(f.start());
        const QString wordFile = OwnRecordings::userWordFolder() + "/sol.mp3";
        // A folder in spite of its name: it holds the earlier versions of sol.mp3 as separate
        // files.
        const QString earlier = ClipFolder::userDataFolder() + "/tidigare-ord/sol.mp3";

        // One case each for a digit, a space and a punctuation mark. The message must repeat the
        // text as typed, capital included.
        for (const QString& refused :
             {QStringLiteral("S1ol"), QStringLiteral("hej d\u00e5"), QStringLiteral("sol!")}) {
            f.chooseWord(refused);
            QVERIFY(f.words.key().isEmpty());
            QVERIFY(f.page().messageLine()->text().contains(refused));
            QVERIFY(!f.page().recordButton()->isEnabled());
        }
        f.chooseWord(QStringLiteral("Sol"));
        QCOMPARE(f.words.key(), QStringLiteral("sol"));
        QCOMPARE(f.page().wordField()->text(), QStringLiteral("sol"));
        QCOMPARE(f.words.recordings().heardFrom("sol"), OwnRecordings::HeardFrom::Nothing);

        const QByteArray first = f.recordWord(tone_);
        QVERIFY(!first.isEmpty());
        QVERIFY(!QFileInfo::exists(wordFile)); // nothing written before "Behåll"
        // The file is read directly after the click with no waiting, so keeping has to finish
        // writing before the click returns.
        QTest::mouseClick(f.page().keepButton(), Qt::LeftButton);
        QCOMPARE(contents(wordFile), first);
        QCOMPARE(f.words.recordings().heardFrom("sol"), OwnRecordings::HeardFrom::Own);
        QVERIFY(f.page().resetButton()->isEnabled());

        const QByteArray second = f.recordWord(lowTone_);
        QVERIFY(!second.isEmpty() && second != first);
        QTest::mouseClick(f.page().keepButton(), Qt::LeftButton);
        QCOMPARE(contents(wordFile), second);
        QStringList versions = QDir(earlier).entryList(QDir::Files);
        // The first save had nothing to replace, so after two saves there is one earlier version,
        // with the first take's bytes.
        QCOMPARE(versions.size(), 1);
        QCOMPARE(contents(earlier + "/" + versions.first()), first);

        // Prepared before the click, because the question is opened and answered while mouseClick
        // is still running. The cancelled reset must leave the second take in place.
        answerNextQuestion(QStringLiteral("Avbryt"));
        QTest::mouseClick(f.page().resetButton(), Qt::LeftButton);
        QCOMPARE(contents(wordFile), second);
        QString asked;
        answerNextQuestion(QStringLiteral("\u00c5terst\u00e4ll"), &asked);
        QTest::mouseClick(f.page().resetButton(), Qt::LeftButton);
        QVERIFY(asked.contains(QStringLiteral("\u201dsol\u201d")));
        QVERIFY(!QFileInfo::exists(wordFile));
        versions = QDir(earlier).entryList(QDir::Files, QDir::Name);
        // Resetting moves the current recording aside as well: the first take from the replacement
        // plus the second from the reset makes two.
        QCOMPARE(versions.size(), 2);
        QCOMPARE(f.words.recordings().heardFrom("sol"), OwnRecordings::HeardFrom::Nothing);
        // Only the word folders were written: no letter, no letter's history.
        const QStringList all = filesBelow(ClipFolder::userDataFolder());
        for (const QString& file : all)
            QVERIFY2(file.startsWith("tidigare-ord/sol.mp3/"), qPrintable(file));
    }

    // As on the letters' page: Enter in the field takes the focus to "Spela in", Space held
    // there records, and after "Behåll" the field has the focus for the next word. A word
    // imported or removed outside the page shows at once.
    void spaceRecordsAWordAndTheFolderIsWatched()
    {
        Fixture f;
        QVERIFY(f.start());
        f.chooseWord(QStringLiteral("sol"));
        QPushButton* record = f.page().recordButton();
        QCOMPARE(QApplication::focusWidget(), record);
        // Through the X server, whose key repeat sends a held key as releases and presses.
        QVERIFY(xdotool({"keydown", "space"}));
        QTest::qWait(300);
        QCOMPARE(f.words.state(), State::Recording);
        QVERIFY(playIntoSink(tone_));
        QTest::qWait(400);
        // Still recording after the tone and a further wait, so the releases sent by key repeat
        // have not ended the take; the real keyup below does.
        QCOMPARE(f.words.state(), State::Recording);
        QVERIFY(xdotool({"keyup", "space"}));
        QVERIFY(f.waitFor(f.words, State::Reviewing));
        const QByteArray take = bytesOf(f.words.take()->mp3);
        QVERIFY(!take.isEmpty());
        QTest::mouseClick(f.page().keepButton(), Qt::LeftButton);
        const QString wordFolder = OwnRecordings::userWordFolder();
        QCOMPARE(contents(wordFolder + "/sol.mp3"), take);
        QCOMPARE(QApplication::focusWidget(), f.page().wordField());
        // The kept word stays selected, so typing the next one replaces it.
        QCOMPARE(f.page().wordField()->selectedText(), QStringLiteral("sol"));

        f.chooseWord(QStringLiteral("bil"));
        // Saved so that the line can be compared with itself once the file has come and gone.
        const QString before = f.page().chosenLine()->text();
        QVERIFY2(before.contains(QStringLiteral("ingen inspelning")), qPrintable(before));
        QVERIFY(QFile::copy(wordFolder + "/sol.mp3", wordFolder + "/bil.mp3"));
        // The folder change is reported through the event loop, so the text is polled until it
        // changes instead of being read once.
        QTRY_VERIFY2(f.page().chosenLine()->text().contains(QStringLiteral("din inspelning")),
                     qPrintable(f.page().chosenLine()->text()));
        QVERIFY(f.page().resetButton()->isEnabled());
        QVERIFY(QFile::remove(wordFolder + "/bil.mp3"));
        QTRY_COMPARE(f.page().chosenLine()->text(), before);
        QVERIFY(!f.page().resetButton()->isEnabled());
    }

    // Closing the window with a take waiting on either recording page asks what to do.
    void closingWithATakeWaitingOnAnyPageAsks_data()
    {
        // `closes` and `kept` are separate because discarding closes the window without saving,
        // while cancelling does neither.
        QTest::addColumn<bool>("wordPage");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("word, Beh\u00e5ll") << true << QStringLiteral("Beh\u00e5ll") << true << true;
        QTest::newRow("word, Avbryt") << true << QStringLiteral("Avbryt") << false << false;
        QTest::newRow("letter, Sl\u00e4ng")
            << false << QStringLiteral("Sl\u00e4ng") << true << false;
        QTest::newRow("letter, Avbryt") << false << QStringLiteral("Avbryt") << false << false;
    }

    void closingWithATakeWaitingOnAnyPageAsks()
    {
        QFETCH(bool, wordPage);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(f.start());
        Recorder& recorder = wordPage ? f.words : f.letters;
        QString file;
        if (wordPage) {
            f.chooseWord(QStringLiteral("bil"));
            f.holdRecordWhilePlaying(f.page().recordButton(), tone_);
            file = OwnRecordings::userWordFolder() + "/bil.mp3";
        } else {
            f.letters.chooseKey(QStringLiteral("l"));
            f.holdRecordWhilePlaying(f.window.recorderPage()->recordButton(), tone_);
            file = ClipFolder::userClipFolder() + "/l.mp3";
        }
        QVERIFY(f.waitFor(recorder, State::Reviewing));
        // The other tab is in front: the question still comes.
        f.window.tabs()->setCurrentIndex(1);
        // Copied before closing, since an answer that closes the window also takes the recorder
        // back to Idle.
        const QByteArray take = bytesOf(recorder.take()->mp3);
        QString asked;
        answerNextQuestion(answer, &asked);
        // close() returns false when the window refuses the close event, which is how a cancelled
        // question shows here.
        QCOMPARE(f.window.close(), closes);
        QVERIFY2(asked.contains(wordPage ? QStringLiteral("\u201dbil\u201d")
                                         : QStringLiteral("\u201dl\u201d")),
                 qPrintable(asked));
        QCOMPARE(f.window.isVisible(), !closes);
        QCOMPARE(recorder.state(), closes ? State::Idle : State::Reviewing);
        QCOMPARE(contents(file), kept ? take : QByteArray());
    }
};

LJUDORA_SWEDISH_TEST_MAIN(QApplication, TeacherWindowTest)
#include "tst_teacher_window.moc"
