#include "PlaybackQueue.h"

#include <algorithm>

namespace ljudora {

using Activity = PlaybackStatus::Activity;

namespace {
long long lengthOf(const ClipEntry* entry)
{
    return entry->playable() ? static_cast<long long>(entry->audio()->samples.size()) : 0;
}
} // namespace

PlaybackQueue::PlaybackQueue() = default;

void PlaybackQueue::append(const ClipEntry* entry)
{
    // No changed(): appending is the talk pass's hot path, and the new length is news with the
    // play() that follows, or with the next position while playing.
    std::lock_guard lock(mutex_);
    items_.push_back(entry);
}

void PlaybackQueue::clear()
{
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing && cursor_ < items_.size() && offset_ > 0 &&
            items_[cursor_]->playable()) {
            fading_ = items_[cursor_];
            fadeOffset_ = offset_;
            fadeDone_ = 0;
        }
        items_.clear();
        cursor_ = 0;
        offset_ = 0;
        framesBefore_.assign(1, 0);
        activity_ = Activity::Stopped;
        skippedClip_.clear();
        skipReason_.clear();
        if (!activeLocked())
            becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::play()
{
    {
        std::lock_guard lock(mutex_);
        if (cursor_ < items_.size())
            activity_ = Activity::Playing;
    }
    emit changed();
}

void PlaybackQueue::pause()
{
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing)
            activity_ = Activity::Paused;
        becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        cursor_ = items_.size();
        offset_ = 0;
        activity_ = Activity::Stopped;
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

PlaybackQueue::Rendered PlaybackQueue::render(float* out, size_t frames)
{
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

        while (written < frames && activity_ == Activity::Playing) {
            if (cursor_ >= items_.size()) {
                activity_ = Activity::Stopped;
                statusChanged = true;
                break;
            }
            const ClipEntry* entry = items_[cursor_];
            if (!entry->ready()) {
                waiting = true;
                break;
            }
            if (!entry->playable()) {
                skippedClip_ = entry->sourcePath();
                skipReason_ = entry->problem();
                ++cursor_;
                offset_ = 0;
                statusChanged = true;
                continue;
            }
            if (offset_ == 0)
                statusChanged = true; // a new clip starts sounding
            const std::vector<float>& samples = entry->audio()->samples;
            const size_t n = std::min(frames - written, samples.size() - offset_);
            for (size_t i = 0; i < n; ++i) {
                const float s = samples[offset_ + i];
                out[(written + i) * 2] = s * left;
                out[(written + i) * 2 + 1] = s * right;
            }
            written += n;
            offset_ += n;
            if (offset_ == samples.size()) {
                ++cursor_;
                offset_ = 0;
            }
        }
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
    const ClipEntry* next = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing && cursor_ < items_.size())
            next = items_[cursor_];
    }
    // The library keeps the entry alive even if a clear takes it off the playlist meanwhile.
    return !next || next->waitUntilReady(timeout);
}

bool PlaybackQueue::nextClipPending() const
{
    std::lock_guard lock(mutex_);
    return activity_ == Activity::Playing && cursor_ < items_.size() && !items_[cursor_]->ready();
}

void PlaybackQueue::countDecodedLocked() const
{
    while (framesBefore_.size() <= items_.size()) {
        const ClipEntry* entry = items_[framesBefore_.size() - 1];
        if (!entry->ready())
            break;
        framesBefore_.push_back(framesBefore_.back() + lengthOf(entry));
    }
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
        status.currentClip = items_[cursor_]->sourcePath();
        status.currentItem = static_cast<int>(cursor_);
    }
    status.skippedClip = skippedClip_;
    status.skipReason = skipReason_;
    status.outputAvailable = outputAvailable_;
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
