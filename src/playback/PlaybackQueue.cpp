/*
 * Turns a playlist of decoded clips into stereo frames and keeps the play head that commands and
 * rendering share. Commands change cursor_, offset_ and activity_ under mutex_, and the next
 * render() carries on from there. A clip cut off by a command moves to fading_, apart from the
 * playlist, so its fade can finish even after the items are gone. An item is its samples plus the
 * silence in silenceAfter_, and both count as its length in rendering and in positions. changed()
 * is emitted after the lock is released, since a directly connected receiver may call status(),
 * which takes the same lock.
 */
#include "PlaybackQueue.h"

#include <algorithm>

namespace ljudora {

using Activity = PlaybackStatus::Activity;

namespace {
// Clips hold one sample per frame, which render() writes to both channels, so the sample count is
// the frame count.
long long lengthOf(const ClipEntry* entry)
{
    return entry->playable() ? static_cast<long long>(entry->audio()->samples.size()) : 0;
}
} // namespace

PlaybackQueue::PlaybackQueue()
{
    // Clearing a vector keeps its capacity, so this one reservation lasts through every clear()
    // and play().
    skipped_.reserve(maxSkippedNamed);
}

void PlaybackQueue::append(ClipEntryPtr entry, size_t silenceBefore)
{
    // No changed(): appending is the talk pass's hot path, and the new length is news with the
    // play() that follows, or with the next position while playing.
    std::lock_guard lock(mutex_);
    // An item already rendered to its end keeps its length: the pass goes on without a pause.
    if (!items_.empty() && cursor_ < items_.size()) {
        // The last item has no silence until another follows it, so this can only lengthen it, and
        // offset_ stays within its length even if it is sounding now.
        silenceAfter_.back() = silenceBefore;
        // True when status() has already counted the last item, so its end must move too: {0, 100,
        // 250} with 50 frames of silence becomes {0, 100, 300}.
        if (framesBefore_.size() > items_.size() && items_.back()->playable())
            framesBefore_.back() += static_cast<long long>(silenceBefore);
    }
    items_.push_back(std::move(entry));
    silenceAfter_.push_back(0);
}

void PlaybackQueue::clear()
{
    {
        std::lock_guard lock(mutex_);
        // Must come before the reset: it reads the item, offset and activity that are about to go.
        fadeOutLocked();
        items_.clear();
        silenceAfter_.clear();
        cursor_ = 0;
        offset_ = 0;
        // The leading 0 has to stay, as status() reads back() even for an empty playlist.
        framesBefore_.assign(1, 0);
        activity_ = Activity::Stopped;
        skipped_.clear();
        skippedCount_ = 0;
        replaced_ = {};
        if (!activeLocked())
            becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::play()
{
    {
        std::lock_guard lock(mutex_);
        if (cursor_ < items_.size()) {
            // Resumed inside the silence after a clip: the next clip starts whole, unfaded.
            if (activity_ == Activity::Paused && offset_ > 0 && !inSilenceLocked())
                fadeInDone_ = 0;
            activity_ = Activity::Playing;
        }
        skipped_.clear();
        skippedCount_ = 0;
        replaced_ = {};
    }
    emit changed();
}

void PlaybackQueue::playOrReplayFrom(size_t first)
{
    {
        std::lock_guard lock(mutex_);
        // Decided under the lock: the output thread may be finishing the last item just now.
        if (cursor_ >= items_.size() && first < items_.size()) {
            cursor_ = first;
            offset_ = 0;
        }
    }
    // Outside the block above, because play() locks the same non-recursive mutex.
    play();
}

void PlaybackQueue::pause()
{
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing) {
            // Needs activity_ still Playing. cursor_ and offset_ stay put while the fade reads on
            // from a position of its own, so play() resumes at the point of the cut.
            fadeOutLocked();
            activity_ = Activity::Paused;
        }
        becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        fadeOutLocked();
        // The items stay in the list, which is what lets playOrReplayFrom() go back to them.
        cursor_ = items_.size();
        offset_ = 0;
        activity_ = Activity::Stopped;
        if (!activeLocked())
            becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::setGains(float left, float right)
{
    std::lock_guard lock(mutex_);
    leftGain_ = left;
    rightGain_ = right;
}

// The clip sounding fades out from the next frame, from the gain it has there; one already
// fading goes on. A cut in the silence after a clip is silent at once.
void PlaybackQueue::fadeOutLocked()
{
    if (fading_ || activity_ != Activity::Playing || cursor_ >= items_.size() || offset_ == 0 ||
        !items_[cursor_]->playable() || inSilenceLocked())
        return;
    fading_ = items_[cursor_];
    fadeOffset_ = offset_;
    // Starts the fade at the gain reached so far. With fadeFrames 200 and a fade-in at 50,
    // fadeDone_ is 150 and the first ramp is 1 - 151/200 = 0.245, just under the 0.25 last heard.
    // A clip at full gain starts at 0.
    fadeDone_ = fadeFrames - fadeInDone_;
    fadeInDone_ = fadeFrames;
}

PlaybackQueue::Rendered PlaybackQueue::render(float* out, size_t frames)
{
    // Everything below relies on this: frames left unwritten by a pause, a wait or an item's
    // silence are already zero.
    std::fill(out, out + frames * outputChannels, 0.0f);
    size_t written = 0;
    bool statusChanged = false;
    bool stillActive = false;
    bool waiting = false;
    {
        std::lock_guard lock(mutex_);
        const float left = leftGain_;
        const float right = rightGain_;

        if (fading_) {
            const std::vector<float>& samples = fading_->audio()->samples;
            while (written < frames && fadeDone_ < fadeFrames && fadeOffset_ < samples.size()) {
                const float ramp = 1.0f - static_cast<float>(fadeDone_ + 1) / fadeFrames;
                const float s = samples[fadeOffset_++] * ramp;
                out[written * 2] = s * left;
                out[written * 2 + 1] = s * right;
                ++written;
                ++fadeDone_;
            }
            if (fadeDone_ >= fadeFrames || fadeOffset_ >= samples.size())
                fading_ = nullptr;
        }

        // Goes on where the fade ended in the same buffer, so a new clip follows the old one's
        // fade and is not mixed with it.
        while (written < frames && activity_ == Activity::Playing) {
            if (cursor_ >= items_.size()) {
                activity_ = Activity::Stopped;
                statusChanged = true;
                break;
            }
            const ClipEntryPtr& entry = items_[cursor_];
            if (!entry->ready()) {
                // activity_ stays Playing, so the caller is told that more is to come and the clip
                // is tried again at the next call.
                waiting = true;
                break;
            }
            if (!entry->playable()) {
                // Room was made beforehand: the output thread does not allocate here.
                if (skipped_.size() < skipped_.capacity())
                    skipped_.push_back({entry, static_cast<int>(cursor_)});
                // Counts on after skipped_ is full, so the total stays right when the names run
                // out.
                ++skippedCount_;
                ++cursor_;
                offset_ = 0;
                statusChanged = true;
                continue;
            }
            if (offset_ == 0) {
                statusChanged = true; // a new clip starts sounding
                if (const ClipFolder::OwnProblem own = entry->ownPassedOver();
                    !own.problem.isEmpty())
                    replaced_ = {entry->path(), own.folderUnreadable, static_cast<int>(cursor_)};
            }
            const std::vector<float>& samples = entry->audio()->samples;
            const size_t length = samples.size() + silenceAfter_[cursor_];
            // Covers samples and silence together. With 1000 samples, 200 frames of silence,
            // offset 900 and room for 480, n is 300: 100 frames are copied, 200 stay zero, and the
            // next item gets the remaining 180.
            const size_t n = std::min(frames - written, length - offset_);
            for (size_t i = 0; i < n && offset_ + i < samples.size(); ++i) {
                float s = samples[offset_ + i];
                if (fadeInDone_ < fadeFrames)
                    s *= static_cast<float>(++fadeInDone_) / fadeFrames;
                out[(written + i) * 2] = s * left;
                out[(written + i) * 2 + 1] = s * right;
            }
            written += n;
            offset_ += n;
            // Holds at once for an empty clip without silence (0 == 0), so the loop moves on
            // instead of spinning.
            if (offset_ == length) {
                ++cursor_;
                offset_ = 0;
            }
        }
        // When the last item ends exactly at the end of the buffer, the loop exits before it sees
        // that. Checked again here, the stop is reported now and not one buffer later.
        if (activity_ == Activity::Playing && cursor_ >= items_.size()) {
            activity_ = Activity::Stopped;
            statusChanged = true;
        }
        stillActive = activeLocked();
        if (!stillActive)
            becameInactive_.notify_all();
    }
    if (statusChanged)
        emit changed();
    return {written, stillActive, waiting};
}

bool PlaybackQueue::waitForClip(std::chrono::milliseconds timeout) const
{
    // Only the lookup is done under the lock; waiting with it held would block render() and every
    // command.
    ClipEntryPtr next;
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing && cursor_ < items_.size())
            next = items_[cursor_];
    }
    // Held here, the entry lives on even if a clear takes it off the playlist meanwhile.
    return !next || next->waitUntilReady(timeout);
}

bool PlaybackQueue::nextClipPending() const
{
    std::lock_guard lock(mutex_);
    return activity_ == Activity::Playing && cursor_ < items_.size() && !items_[cursor_]->ready();
}

void PlaybackQueue::countDecodedLocked() const
{
    // framesBefore_ has one element more than the items counted, so its size less one is the next
    // item to count. Items of 100 frames with 20 of silence and then 50 give {0, 120, 170}.
    while (framesBefore_.size() <= items_.size()) {
        const ClipEntry* entry = items_[framesBefore_.size() - 1].get();
        if (!entry->ready())
            break;
        // render() skips an unplayable item whole, silence included, so it adds nothing here
        // either.
        const size_t silence = entry->playable() ? silenceAfter_[framesBefore_.size() - 1] : 0;
        framesBefore_.push_back(framesBefore_.back() + lengthOf(entry) + silence);
    }
}

// Past the samples of the item at the cursor, in the silence that ends it.
bool PlaybackQueue::inSilenceLocked() const
{
    return cursor_ < items_.size() && items_[cursor_]->playable() &&
           offset_ >= items_[cursor_]->audio()->samples.size();
}

bool PlaybackQueue::activeLocked() const
{
    return activity_ == Activity::Playing || fading_ != nullptr;
}

bool PlaybackQueue::active() const
{
    std::lock_guard lock(mutex_);
    return activeLocked();
}

bool PlaybackQueue::waitUntilInactive(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The condition is tested at each wake-up, so the notification pause() sends while a fade is
    // still running does not end the wait early.
    return becameInactive_.wait_for(lock, timeout, [this] { return !activeLocked(); });
}

size_t PlaybackQueue::size() const
{
    std::lock_guard lock(mutex_);
    return items_.size();
}

PlaybackStatus PlaybackQueue::status() const
{
    std::lock_guard lock(mutex_);
    PlaybackStatus status;
    status.activity = activity_;
    if (activity_ != Activity::Stopped && cursor_ < items_.size()) {
        status.currentClip = items_[cursor_]->path();
        status.currentItem = static_cast<int>(cursor_);
    }
    // The single-clip fields are overwritten each time round and end up describing the last clip
    // named.
    for (const Skipped& s : skipped_) {
        status.skippedClips.append(s.entry->path());
        status.skippedItems.append(s.item);
        status.skippedClip = s.entry->path();
        status.skipReason = s.entry->problem();
        status.skippedItem = s.item;
    }
    status.skippedCount = skippedCount_;
    status.ownReplacedClip = replaced_.clip;
    status.ownFolderUnreadable = replaced_.folderUnreadable;
    status.ownReplacedItem = replaced_.item;
    status.outputAvailable = outputAvailable_;
    // Brings the sums up to date before they are read. stop() can put cursor_ past items still
    // decoding; the played count is then the whole counted so far.
    countDecodedLocked();
    // A clip still decoding is not counted yet, neither in the whole nor in what was played.
    status.playedFrames = cursor_ < framesBefore_.size()
                              ? framesBefore_[cursor_] + static_cast<long long>(offset_)
                              : framesBefore_.back();
    status.totalFrames = framesBefore_.back();
    return status;
}

void PlaybackQueue::setOutputAvailable(bool available)
{
    {
        std::lock_guard lock(mutex_);
        if (outputAvailable_ == available)
            return;
        outputAvailable_ = available;
    }
    emit changed();
}

} // namespace ljudora
