/*
 * Takes one recording at a time through Idle, Recording, Processing and Reviewing, and lets an
 * intent act only in the states it fits. startTake() opens the capture; finishTake() and
 * importFile() hand the work to a worker thread through process(), and takeProcessed() receives
 * the outcome, writes it to a review file and plays it. keep() and discard() lead back to Idle, as
 * do a failed start, a lost input and the length limit. Work run through guarded() has its
 * exceptions turned into a problem and a message.
 */
#include "Recorder.h"

#include "ClipError.h"
#include "ClipPlayer.h"
#include "Error.h"
#include "Mp3Encoder.h"
#include "PulseCapture.h"
#include "ReaderText.h"
#include "RecordableKeys.h"
#include "TalkPass.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace ljudora {

namespace {

// A key outside the list, such as a capital or a whole word, is shown as it stands; “ms” is shown
// by its caption.
QString quoted(const QString& key)
{
    const int i = indexOfKey(key);
    return Recorder::tr("“%1”").arg(i < 0 ? key : recordableKeys()[i].caption);
}

// The blank's pause, or a sign the reader pauses for: its clip may be silence.
bool isPause(const QString& key)
{
    // Besides “ms”, “?” counts as a pause, while “7”, “é” and longer words do not.
    return key == QLatin1String("ms") || (key.size() == 1 && !key.at(0).isLetterOrNumber());
}

const QString reviewFolderName = QStringLiteral("bokst\u00e4ver");

} // namespace

// Members are initialised in the order the class declares them. recordings_ therefore copies
// options.lookup before keyPlayer_ moves it away, and reviewDir_ exists before takePlayer_ asks
// for its path. Reordering the declarations would break this.
Recorder::Recorder(RecorderOptions options, QObject* parent)
    : QObject(parent),
      recordings_(std::move(options.ownFolder), options.lookup,
                  options.words ? OwnRecordings::Kind::Words : OwnRecordings::Kind::Letters),
      takePlayer_(std::make_unique<ClipPlayer>(PlayerSettings{}, options.takeOutput,
                                               ClipFolder(reviewDir_.path()))),
      keyPlayer_(std::make_unique<ClipPlayer>(PlayerSettings{}, options.keyOutput,
                                              std::move(options.lookup))),
      capture_(new PulseCapture(maxTakeSeconds, this)),
      key_(options.words ? QString() : recordableKeys().front().key)
{
    // takeProcessed() opens its file in this folder, and QFile does not create missing folders.
    QDir(reviewDir_.path()).mkdir(reviewFolderName);
    // A recording interrupted between write and rename left its temporary file behind.
    clips::removeStrayTemporaries(QFile::encodeName(recordings_.folder()).toStdString());
    connect(capture_, &PulseCapture::levelChanged, this, &Recorder::levelChanged);
    connect(capture_, &PulseCapture::lost, this, &Recorder::inputLost);
    connect(capture_, &PulseCapture::failedToStart, this, &Recorder::captureFailed);
    connect(capture_, &PulseCapture::limitReached, this, &Recorder::limitReached);
    // The watcher calls back on this object's thread, so takeProcessed() can change the state
    // without a lock.
    connect(&processing_, &QFutureWatcher<Outcome>::finished, this, &Recorder::takeProcessed);
}

Recorder::~Recorder()
{
    // Blocks until a running worker is done, so no processing outlives the recorder.
    processing_.waitForFinished();
}

// An Error is reported as Failed with its own text, any other standard exception as Unusable. Only
// for calls on this object's thread: process() catches for the worker itself.
template <typename F> void Recorder::guarded(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        say(Problem::Failed, QString::fromStdString(e.message()));
    } catch (const std::exception& e) {
        say(Problem::Unusable, QString::fromLocal8Bit(e.what()));
    }
}

bool Recorder::isWord(const QString& word)
{
    if (word.isEmpty())
        return false;
    // “hej” passes. “Hej” fails because its first letter changes in lower case, and “e-post” fails
    // on the hyphen.
    for (const QChar c : word)
        if (!c.isLetter() || c.toLower() != c)
            return false;
    return true;
}

void Recorder::chooseKey(const QString& key)
{
    const bool known =
        recordings_.kind() == OwnRecordings::Kind::Words ? isWord(key) : indexOfKey(key) >= 0;
    // Choosing the current key again leaves even the message as it is.
    if (!known || key == key_)
        return;
    if (state_ != State::Idle) { // the take belongs to the key it was made for
        say(Problem::None,
            tr("Finish the recording of %1 first: keep it or throw it away.").arg(quoted(key_)));
        return;
    }
    key_ = key;
    say(Problem::None, QString());
}

void Recorder::recordPressed()
{
    guarded([&] {
        // The timer is invalid until a press has stopped a take, so the first press always counts.
        // After that, a press 250 ms after the stop is ignored and one after 400 ms is taken.
        if (stoppedByPress_.isValid() && stoppedByPress_.elapsed() < pressAfterStopIgnoredMs)
            return;
        switch (state_) {
        case State::Idle:
        case State::Reviewing:
            // Started before the take, so the time spent opening the capture counts as part of the
            // hold. From Reviewing, this press also drops the take that was waiting.
            pressed_.start();
            startTake(false);
            break;
        case State::Recording:
            // While a take is held, further presses do nothing, and its release ends it.
            if (clickMode_) { // the second click of click-to-start, click-to-stop
                stoppedByPress_.start();
                finishTake();
            }
            break;
        case State::Processing:
            break;
        }
    });
}

// Decides afterwards what kind of press it was. Let go after 450 ms, the take ends here; let go
// after 120 ms, it keeps running until the next press. The release that follows that stopping
// press finds another state than Recording and does nothing.
void Recorder::recordReleased()
{
    guarded([&] {
        if (state_ != State::Recording || clickMode_)
            return;
        if (pressed_.elapsed() >= holdThresholdMs) {
            finishTake();
            return;
        }
        clickMode_ = true;
        say(Problem::None, recordingMessage());
    });
}

void Recorder::recordAgain()
{
    if (state_ != State::Reviewing)
        return;
    guarded([&] { startTake(true); }); // a button click: record until the next click
}

QString Recorder::recordingMessage() const
{
    if (clickMode_)
        return tr("Recording %1 … Click “Stop recording” or press Space when you are done.")
            .arg(quoted(key_));
    return tr("Recording %1 … let go when you are done.").arg(quoted(key_));
}

void Recorder::startTake(bool clickMode)
{
    // Before the capture opens, so that a clip still playing does not end up in the recording.
    stopPlayers();
    take_.reset();
    clickMode_ = clickMode;
    // A failure to start arrives through the event queue, so captureFailed() finds the state
    // already set to Recording. If it were delivered directly, it would be ignored as out of
    // place.
    capture_->start();
    setState(State::Recording);
    say(Problem::None, recordingMessage());
}

void Recorder::finishTake()
{
    // Empty if the key was let go before the stream was ready; processTake() then has to judge an
    // empty take.
    std::vector<float> samples = capture_->stop();
    setState(State::Processing);
    say(Problem::None, tr("Processing the recording …"));
    // The pause flag is worked out here and the samples are moved in, so the worker reads no
    // member of this object.
    process([samples = std::move(samples), pause = isPause(key_)] {
        return processTake(samples, PulseCapture::sampleRate, pause);
    });
}

void Recorder::importFile(const QString& file)
{
    // Only from Idle, so an import never replaces a take that still waits for review.
    if (state_ != State::Idle || file.isEmpty())
        return;
    stopPlayers();
    setState(State::Processing);
    say(Problem::None, tr("Processing the file …"));
    process([file, pause = isPause(key_)] { return processFile(file, pause); });
}

// Runs `make` on a worker thread and turns whatever standard exception it throws into an Outcome
// there, so takeProcessed() reads plain values and never has to handle a worker's exception.
void Recorder::process(std::function<ProcessedTake()> make)
{
    processing_.setFuture(QtConcurrent::run([make = std::move(make)]() -> Outcome {
        using Kind = clips::ClipError::Kind;
        try {
            return {make(), Problem::None, {}};
        } catch (const clips::ClipError& e) {
            // Silent, Clipped and TooLong have full messages of their own in takeProcessed().
            // Other kinds become Unusable and are told apart by `detail`: TooShort, for instance,
            // ends up as “could not be used (too short)”.
            const Problem p = e.kind() == Kind::Silent    ? Problem::Silent
                              : e.kind() == Kind::Clipped ? Problem::Clipped
                              : e.kind() == Kind::TooLong ? Problem::TooLong
                                                          : Problem::Unusable;
            // The pipeline's own words are for developers: the teacher reads these.
            const QString detail =
                e.kind() == Kind::TooShort     ? tr("too short")
                : e.kind() == Kind::BadSamples ? tr("damaged samples")
                : e.kind() == Kind::NoAudio    ? tr("no sound")
                : e.kind() == Kind::Truncated  ? tr("the file is damaged and ends too early")
                : e.kind() == Kind::Unreadable ? tr("no sound file that can be read")
                                               : tr("a fault in the processing");
            return {std::nullopt, p, detail};
        } catch (const std::exception& e) {
            return {std::nullopt, Problem::Unusable, QString::fromLocal8Bit(e.what())};
        }
    }));
}

void Recorder::takeProcessed()
{
    guarded([&] {
        Outcome outcome = processing_.result();
        // No take means a refusal: back to Idle, with the reason told. No review file is touched.
        if (!outcome.take) {
            setState(State::Idle);
            switch (outcome.problem) {
            case Problem::Silent:
                say(outcome.problem,
                    tr("The recording was silent. Check that the microphone is on and speak "
                       "closer to it. Nothing was saved."));
                break;
            case Problem::Clipped:
                say(outcome.problem,
                    tr("The recording was too loud and distorted. Speak a little further from "
                       "the microphone or a little more quietly. Nothing was saved."));
                break;
            case Problem::TooLong:
                say(outcome.problem, tr("The recording was longer than %1 seconds. Nothing was "
                                        "saved.")
                                         .arg(maxTakeSeconds));
                break;
            default:
                say(Problem::Unusable,
                    tr("The recording could not be used (%1). Nothing was saved.")
                        .arg(outcome.detail));
                break;
            }
            return;
        }
        // Written under a new name each time, so the player never hears an older take; only
        // the newest is kept.
        if (takeNumber_ > 0)
            QFile::remove(reviewFile(takeNumber_));
        // Must match the file name reviewFile() builds for the same number, as takePlayer_ looks
        // for the clip below reviewDir_.
        const QString name = QStringLiteral("take-%1").arg(++takeNumber_);
        QFile file(reviewFile(takeNumber_));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(outcome.take->mp3.data()),
                       static_cast<qint64>(outcome.take->mp3.size())) !=
                static_cast<qint64>(outcome.take->mp3.size()))
            throw Error(tr("The recording cannot be played: %1").arg(file.errorString()));
        // Writes out what QFile still buffers, so the player finds the whole file.
        file.close();
        take_ = std::move(outcome.take);
        setState(State::Reviewing);
        say(Problem::None, tr("Listen. Keep the recording of %1, record again or throw it away.")
                               .arg(quoted(key_)));
        takeClipPath_ = toQString(TalkPass::clipPath(toReaderText(name)));
        playOn(*takePlayer_, takeClipPath_);
    });
}

QString Recorder::reviewFile(int number) const
{
    return QStringLiteral("%1/%2/take-%3.mp3").arg(reviewDir_.path(), reviewFolderName).arg(number);
}

// May be delivered after the take has ended in another way, hence the state check. The session
// survives a lost input, so stop() is needed to release it; the samples it returns are dropped.
void Recorder::inputLost(const QString& message)
{
    if (state_ != State::Recording)
        return;
    capture_->stop();
    setState(State::Idle);
    say(Problem::InputLost, message);
}

// Needs no stop(): PulseCapture has ended the session before it emits the signal.
void Recorder::captureFailed(const QString& message)
{
    if (state_ != State::Recording)
        return;
    setState(State::Idle);
    say(Problem::NoInput, message);
}

void Recorder::limitReached()
{
    if (state_ != State::Recording)
        return;
    // The samples are discarded, so a take that ran to the limit is never offered for review. If
    // the key is still held, its later release is ignored because the state is Idle.
    capture_->stop();
    setState(State::Idle);
    say(Problem::TooLong,
        (recordings_.kind() == OwnRecordings::Kind::Words
             ? tr("The recording was stopped after %1 seconds. A word takes a second or two: "
                  "try again. Nothing was saved.")
             : tr("The recording was stopped after %1 seconds. A letter sound is short: try "
                  "again. Nothing was saved."))
            .arg(maxTakeSeconds));
}

void Recorder::play()
{
    guarded([&] {
        if (state_ == State::Reviewing) {
            playOn(*takePlayer_, takeClipPath_);
            return;
        }
        if (state_ != State::Idle)
            return;
        // Checked before playing, so the teacher learns that the recording is broken instead of
        // hearing the built-in sound and taking it for their own.
        if (recordings_.heardFrom(key_) == OwnRecordings::HeardFrom::OwnUnplayable) {
            say(Problem::NoSound,
                tr("Your recording of %1 cannot be played, Ljudora plays its own sound "
                   "instead. Record it again, or put it away with “Reset”.")
                    .arg(quoted(key_)));
            return;
        }
        if (recordings_.heardFrom(key_) == OwnRecordings::HeardFrom::Nothing) {
            say(Problem::NoSound,
                tr("There is no sound for %1 yet. Record one.").arg(quoted(key_)));
            return;
        }
        playOn(*keyPlayer_, recordings_.clipPath(key_));
    });
}

void Recorder::keep()
{
    if (state_ != State::Reviewing || !take_)
        return;
    guarded([&] {
        // First, because it can throw: the take and the Reviewing state are then still there, and
        // keep() can be tried again.
        recordings_.keep(key_, take_->mp3);
        take_.reset();
        setState(State::Idle);
        say(Problem::None,
            tr("Your recording of %1 is saved. Ljudora uses it from now on.").arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

// Drops the take in memory. The file it was played from stays in the review folder until the next
// processed take removes it.
void Recorder::discard()
{
    if (state_ != State::Reviewing)
        return;
    stopPlayers();
    take_.reset();
    setState(State::Idle);
    say(Problem::None, tr("The recording was thrown away. Nothing was saved."));
}

void Recorder::resetKey()
{
    // Both are read before anything is removed, as the choice of message below depends on what
    // existed. With only the capital recorded, the key itself is left alone and the message names
    // the capital.
    const bool own = recordings_.hasOwn(key_);
    const bool capitalOwn = recordings_.hasOwnCapital(key_);
    if (state_ != State::Idle || (!own && !capitalOwn))
        return;
    guarded([&] {
        stopPlayers();
        const QString capital = OwnRecordings::capitalOf(key_);
        if (own)
            recordings_.remove(key_);
        if (capitalOwn)
            recordings_.remove(capital);
        if (own && capitalOwn)
            say(Problem::None, tr("Your recordings of %1 and %2 are put away and the built-in "
                                  "sound is heard again.")
                                   .arg(quoted(key_), quoted(capital)));
        else if (capitalOwn)
            say(Problem::None, tr("Your recording of %1 is put away and the built-in sound is "
                                  "heard again. “ljudora-clips restore %2” brings it back.")
                                   .arg(quoted(capital), capital));
        else
            say(Problem::None, tr("Your recording of %1 is put away and the built-in sound is "
                                  "heard again. “Earlier recording” brings it back.")
                                   .arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

void Recorder::restoreEarlier()
{
    if (state_ != State::Idle || recordings_.earlierCount(key_) == 0)
        return;
    guarded([&] {
        stopPlayers();
        // Asked before restoring, since afterwards the key has a recording of its own in either
        // case.
        const bool replaced = recordings_.hasOwn(key_);
        recordings_.restoreEarlier(key_);
        say(Problem::None,
            replaced ? tr("The earlier recording of %1 is heard again. The one it replaced is "
                          "kept among the earlier ones.")
                           .arg(quoted(key_))
                     : tr("The earlier recording of %1 is heard again.").arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

void Recorder::setState(State state)
{
    // No signal for an unchanged state. The member is set before the signal, so a receiver that
    // calls state() gets the new value; methods here that also speak do so after the change.
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

// Stores both values before the signal, so problem() already fits the message when a receiver
// asks. An empty message clears the old one, and repeating the same text still emits.
void Recorder::say(Problem problem, const QString& message)
{
    problem_ = problem;
    message_ = message;
    emit messageChanged(message);
}

// Both are emptied, as the two players have separate playlists and may use different outputs.
void Recorder::stopPlayers()
{
    takePlayer_->currentPlaylist().clear();
    keyPlayer_->currentPlaylist().clear();
}

void Recorder::playOn(ClipPlayer& player, const QString& clipPath)
{
    // Keeps a take and a key's sound from overlapping, and leaves the new clip as the only item in
    // the playlist.
    stopPlayers();
    player.currentPlaylist().appendItem(player.newMedia(clipPath));
    player.controls().play();
}

} // namespace ljudora
