#pragma once

#include "Clip.h"
#include "PlaybackStatus.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace ljudora {

// The playlist and the play head. The window's thread appends and commands; one output
// thread (or a test, offline) pulls audio with render(). Clips are rendered back to back with
// nothing between them, so consecutive clips join sample for sample.
class PlaybackQueue : public QObject
{
    Q_OBJECT

public:
    PlaybackQueue();

    // The queue shares its entries: a clip stays decoded while it is queued or may still be
    // rendered again (rewound), however the library's cache has moved on. `silenceBefore`
    // frames end the item before: it is the one sounding until this one starts.
    void append(ClipEntryPtr entry, size_t silenceBefore = 0);
    // Empties the playlist. A clip sounding at that moment fades out within a few
    // milliseconds instead of playing on, so a clear is heard at once.
    void clear();
    // Plays from the first item not yet played (or resumes a pause, fading in). The note of a
    // skipped clip ends here: it was about the pass before.
    void play();
    // The same, but with nothing left to play it plays again from item `first` (the start of
    // the last pass), so the last word can be heard again.
    void playOrReplayFrom(size_t first);
    // Pauses with a short fade-out; play() goes on from the frame that was being heard.
    void pause();
    // Stops now with a short fade-out; everything queued so far counts as played.
    void stop();

    void setGains(float left, float right);

    struct Rendered
    {
        size_t frames;       // frames taken from clips, from the start of the buffer
        bool stillActive;    // more is to come without a new play()
        bool waitingForClip; // the next clip is still being decoded: it will play whole
    };
    // Fills `frames` interleaved stereo frames; what is not taken from clips is silence.
    // Never waits: a clip whose turn has come but that is still being decoded is waited for
    // by rendering silence, and then plays from its start.
    Rendered render(float* out, size_t frames);
    // For an output with no clock of its own (a file): until the clip whose turn has come is
    // decoded, so that nothing comes between two clips. False on timeout.
    bool waitForClip(std::chrono::milliseconds timeout) const;
    // Playing, and the clip whose turn has come is still being decoded.
    bool nextClipPending() const;

    // Fills silence that an output puts before the first clip when its stream starts.
    void renderSilence(float* out, size_t frames);
    // How many frames, up to `limit`, the clip whose turn has come starts with below -60 dBFS,
    // with sound after them: an output's lead-in of silence may count them, since the server
    // dropping them costs nothing heard. None while that clip is still being decoded.
    size_t quietFramesAhead(size_t limit) const;

    // For an output that keeps audio buffered ahead of what is heard. A clear, stop or pause
    // then takes effect at the frame being heard, not at the end of what was rendered, and a
    // play after the queue ran dry starts at once instead of after the silence rendered
    // meanwhile. Until the output calls rewind(), the command waits (cutPending()).
    void setOutputRewinds(bool rewinds);
    bool cutPending() const;
    // The pending command fades out what sounds (a clear, stop or pause).
    bool cutFades() const;
    // Takes back up to `unheard` of the frames rendered last (no more than were rendered
    // since forgetHistory()), applies the pending command at the first of them, and returns
    // how many were taken back: the output overwrites them with what render() gives next.
    // `onlySilence` tells whether nothing but silence was taken back (a pass starting).
    size_t rewind(size_t unheard, bool* onlySilence = nullptr);
    // The next clip to start, if playing goes on at once, waits this much silence after the
    // fade-out of a cut: the output wants it beyond what its server has mixed already.
    void delayNextClip(size_t frames);
    // What was rendered so far can no longer be rewritten (the output dropped it).
    void forgetHistory();
    // For an output that keeps audio buffered ahead: how many of the frames rendered so far
    // are not yet heard. status() then tells what is heard (the clip, the position, playing
    // until the last clip's tail is heard) rather than what was rendered, and
    // waitUntilInactive() waits for the tail too. Until the first call after forgetHistory(),
    // nothing rendered since counts as heard.
    void setUnheard(size_t frames);

    // Playing, fading out, or waiting for a command to take effect.
    bool active() const;
    // Until not active and, with a buffering output, the last clip's tail is heard.
    bool waitUntilInactive(std::chrono::milliseconds timeout) const;
    size_t size() const;

    PlaybackStatus status() const;
    void setOutputAvailable(bool available);

    static constexpr size_t fadeFrames = outputRate / 200; // 5 ms

signals:
    // Something status() reports may have changed (all but append() say so). Emitted on the thread
    // that changed it (the output thread, for what rendering does), never while the queue's lock is
    // held: connect queued, or to something thread-safe.
    void changed();

private:
    // What the next rewind() must do at the frame being heard, strongest last.
    enum class Cut
    {
        None,
        Start, // drop the silence rendered after the last clip
        Pause, // fade out and move the play head back to the frame heard
        Stop,  // fade out
    };
    // One run of rendered frames, enough to render them again from any frame inside.
    struct Span
    {
        ClipEntryPtr entry; // null: silence
        size_t item = 0;    // playlist index; for a fade-out, none
        size_t offset = 0;  // first sample of entry
        size_t frames = 0;
        size_t rampDone = 0; // fade frames done at the start
        bool fadingOut = false;
    };

    // The clip being heard, when what is heard lags what was rendered.
    struct Heard
    {
        size_t item;
        size_t offset;
    };
    std::optional<Heard> heardLocked() const;
    int heardItemLocked() const;
    bool activeLocked() const;
    void countDecodedLocked() const;
    void noteNextFrameLocked();
    void requestCutLocked(Cut cut);
    void applyCutLocked(size_t unheard, size_t& takenBack);
    void remember(const Span& span);

    mutable std::mutex mutex_;
    mutable std::condition_variable becameInactive_;
    std::vector<ClipEntryPtr> items_;
    size_t cursor_ = 0; // first item not finished
    size_t offset_ = 0; // samples of items_[cursor_] already rendered
    // Of each item: rendered after its clip as part of it (none when the clip does not play).
    std::vector<size_t> silenceAfter_;
    // framesBefore_[i]: the frames of items_[0..i), as far as their clips are decoded (a clip
    // is counted once it is, in order); filled in lazily by status().
    mutable std::vector<long long> framesBefore_{0};
    PlaybackStatus::Activity activity_ = PlaybackStatus::Activity::Stopped;
    bool ranOut_ = false; // stopped because every item was rendered, not by a command

    ClipEntryPtr fading_; // the clip cut off by a clear, until its fade is done
    size_t fadeOffset_ = 0;
    size_t fadeDone_ = 0;
    size_t fadeInDone_ = fadeFrames; // fade-in after resuming mid-clip; fadeFrames: none

    bool outputRewinds_ = false;
    size_t clipDelay_ = 0;
    Cut pendingCut_ = Cut::None;
    Span cutNext_;             // the frame render() would have given next when the command came
    std::deque<Span> history_; // the frames rendered last, for rewind()
    size_t historyFrames_ = 0;
    // Counted since the queue was made: frames rendered (less those taken back), and the
    // first frame not yet heard.
    unsigned long long renderedTotal_ = 0;
    unsigned long long heardAt_ = 0;
    int heardItemPublished_ = -1;

    float leftGain_ = 0.5f;
    float rightGain_ = 0.5f;

    // The clips skipped since the last play or clear, the first maxSkippedNamed of them, and
    // how many there were.
    struct Skipped
    {
        ClipEntryPtr entry; // shared, so clearing the items leaves it whole
        int item;
    };
    static constexpr size_t maxSkippedNamed = 64;
    std::vector<Skipped> skipped_;
    int skippedCount_ = 0;
    // The last clip started that is heard from another folder than the own one it is in.
    struct Replaced
    {
        QString clip;
        bool folderUnreadable = false;
        int item = -1;
    } replaced_;
    bool outputAvailable_ = true;
};

} // namespace ljudora
