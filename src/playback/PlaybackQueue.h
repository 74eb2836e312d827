#pragma once

#include "Clip.h"
#include "PlaybackStatus.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace ljudora {

// The playlist and the play head. The window's thread appends and commands; one output
// thread (or a test, offline) pulls audio with render(). Clips are rendered back to back with
// nothing between them but the silence an item may end with, so consecutive clips join sample
// for sample.
class PlaybackQueue : public QObject
{
    Q_OBJECT

public:
    PlaybackQueue();

    // The queue shares its entries: a clip stays decoded while it is queued, however the
    // library's cache has moved on. `silenceBefore` frames end the item before: it is the one
    // sounding until this one starts.
    void append(ClipEntryPtr entry, size_t silenceBefore = 0);
    // Empties the playlist. A clip sounding at that moment fades out within a few
    // milliseconds instead of playing on. Every command acts at the next frame rendered.
    void clear();
    // Plays from the first item not yet played (or resumes a pause, fading in). The note of a
    // skipped clip ends here: it was about the pass before.
    void play();
    // The same, but with nothing left to play it plays again from item `first` (the start of
    // the last pass), so the last word can be heard again.
    void playOrReplayFrom(size_t first);
    // Pauses with a short fade-out; play() goes on from where it paused.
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

    // Playing, or fading out.
    bool active() const;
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
    bool activeLocked() const;
    void countDecodedLocked() const;
    void fadeOutLocked();
    bool inSilenceLocked() const;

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

    ClipEntryPtr fading_; // the clip cut off by a command, until its fade is done
    size_t fadeOffset_ = 0;
    size_t fadeDone_ = 0;
    size_t fadeInDone_ = fadeFrames; // fade-in after resuming mid-clip; fadeFrames: none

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
