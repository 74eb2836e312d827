#pragma once

#include "AudioOutput.h"
#include "ClipFolder.h"
#include "OwnRecordings.h"
#include "ReviewFolder.h"
#include "TakeProcessor.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace ljudora {

class ClipPlayer;
class PulseCapture;

struct RecorderOptions
{
    QString ownFolder;                                // where kept takes go: the user's clip folder
    ClipFolder lookup;                                // how the reading window finds a key's clip
    OutputTarget takeOutput = OutputTarget::system(); // a take played back
    OutputTarget keyOutput = OutputTarget::system(); // a key's sound as the reading window plays it
    // Whole words instead of keys: any word of letters, kept as ord/WORD.mp3 (`lookup` then
    // holds "ord"), the take made and reviewed as a letter's.
    bool words = false;
};

// What the recorder window does, without the widgets: the chosen key, one take at a time from
// capture through processing to review, and keeping, throwing away or resetting a recording.
// Every intent is a slot that never throws; what went wrong becomes problem() and message().
class Recorder : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,       // a key is chosen; nothing pending
        Recording,  // capturing
        Processing, // the take goes through the clip pipeline
        Reviewing,  // a processed take waits: keep, record again or throw away
    };
    Q_ENUM(State)

    enum class Problem
    {
        None,
        NoInput,   // no server or no input device
        InputLost, // the input went away mid-take
        Silent,    // nothing above the silence threshold
        Clipped,   // too loud: the take hit full scale
        TooLong,   // recording reached the length limit and was stopped
        Unusable,  // anything else the pipeline refused
        Failed,    // a file could not be written or deleted, or the player refused
        NoSound,   // the chosen key has no sound to play
    };
    Q_ENUM(Problem)

    // A press shorter than this starts a take that runs until the next press (click to start,
    // click to stop); a longer one records while held.
    static constexpr int holdThresholdMs = 400;
    // A press this soon after one that stopped a take is the same click bouncing or the second
    // half of a double click: the take (processed by then, 25-65 ms) is not thrown away for it.
    static constexpr int pressAfterStopIgnoredMs = 400;
    static constexpr double maxTakeSeconds = 10.0;

    explicit Recorder(RecorderOptions options, QObject* parent = nullptr);
    ~Recorder() override;

    State state() const { return state_; }
    const QString& key() const { return key_; }
    Problem problem() const { return problem_; }
    const QString& message() const { return message_; }
    const OwnRecordings& recordings() const { return recordings_; }
    // The take waiting for review, as it would be kept.
    const ProcessedTake* take() const { return take_ ? &*take_ : nullptr; }
    bool clickMode() const { return clickMode_; }
    ClipPlayer& takePlayer() { return *takePlayer_; }
    ClipPlayer& keyPlayer() { return *keyPlayer_; }

public slots:
    void chooseKey(const QString& key);
    // For words: lower case, letters only; anything else is refused with a message.
    static bool isWord(const QString& word);
    void recordPressed();
    void recordReleased();
    // The take under review, else the chosen key's sound as the reading window plays it.
    void play();
    void keep();
    void recordAgain();
    void discard();
    // Puts the chosen key's own recording away among the earlier ones, and its capital's.
    void resetKey();
    // The chosen key's newest earlier recording is heard again.
    void restoreEarlier();
    // A sound file becomes a take for the chosen key, made as `ljudora-clips import` makes it,
    // and waits for review like a recorded one.
    void importFile(const QString& file);

signals:
    void stateChanged(ljudora::Recorder::State state);
    void messageChanged(const QString& message);
    void levelChanged(float peak);
    // The key's own recording was written or deleted.
    void keyChanged(const QString& key);

private:
    struct Outcome
    {
        std::optional<ProcessedTake> take;
        Problem problem = Problem::None;
        QString detail;
    };

    void startTake(bool clickMode);
    void process(std::function<ProcessedTake()> make);
    QString recordingMessage() const;
    QString reviewFile(int number) const;
    void finishTake();
    void takeProcessed();
    void inputLost(const QString& message);
    void captureFailed(const QString& message);
    void limitReached();
    void setState(State state);
    void say(Problem problem, const QString& message);
    void stopPlayers();
    void playOn(ClipPlayer& player, const QString& clipPath);
    template <typename F> void guarded(F&& f);

    OwnRecordings recordings_;
    ReviewFolder reviewDir_; // a take waiting for review, played through the project's player
    std::unique_ptr<ClipPlayer> takePlayer_;
    std::unique_ptr<ClipPlayer> keyPlayer_;
    PulseCapture* capture_;
    QFutureWatcher<Outcome> processing_;

    State state_ = State::Idle;
    QString key_;
    Problem problem_ = Problem::None;
    QString message_;
    std::optional<ProcessedTake> take_;
    int takeNumber_ = 0;
    QString takeClipPath_;
    QElapsedTimer pressed_;
    QElapsedTimer stoppedByPress_;
    bool clickMode_ = false;
};

} // namespace ljudora
