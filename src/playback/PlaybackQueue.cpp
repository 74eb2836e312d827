#include "PlaybackQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ljudora {

using Activity = PlaybackStatus::Activity;

namespace {
// Enough to take back everything an output may hold at its server.
constexpr size_t maxHistoryFrames = outputRate * 4;
constexpr size_t noItem = SIZE_MAX;

long long lengthOf(const ClipEntry* entry)
{
    return entry->playable() ? static_cast<long long>(entry->audio()->samples.size()) : 0;
}
} // namespace

PlaybackQueue::PlaybackQueue()
{
    skipped_.reserve(maxSkippedNamed);
}

void PlaybackQueue::append(ClipEntryPtr entry, size_t silenceBefore)
{
    // No changed(): appending is the talk pass's hot path, and the new length is news with the
    // play() that follows, or with the next position while playing.
    std::lock_guard lock(mutex_);
    // An item already rendered to its end keeps its length: the pass goes on without a pause.
    if (!items_.empty() && cursor_ < items_.size()) {
        silenceAfter_.back() = silenceBefore;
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
        const bool sounding = activity_ == Activity::Playing || fading_ || heardLocked();
        noteNextFrameLocked();
        items_.clear();
        silenceAfter_.clear();
        cursor_ = 0;
        offset_ = 0;
        framesBefore_.assign(1, 0);
        activity_ = Activity::Stopped;
        ranOut_ = false;
        skipped_.clear();
        skippedCount_ = 0;
        replaced_ = {};
        // The history keeps its entries (shared), for a rewind over the fade.
        for (Span& span : history_)
            span.item = noItem;
        if (sounding || pendingCut_ != Cut::None)
            requestCutLocked(Cut::Stop);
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
            if (activity_ == Activity::Paused && pendingCut_ == Cut::Pause) {
                pendingCut_ = Cut::None; // resumed before the pause was heard: play on
            } else if (activity_ != Activity::Playing) {
                if (activity_ == Activity::Paused && offset_ > 0)
                    fadeInDone_ = 0;
                requestCutLocked(Cut::Start);
            }
            activity_ = Activity::Playing;
            ranOut_ = false;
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
    play();
}

void PlaybackQueue::pause()
{
    {
        std::lock_guard lock(mutex_);
        // After the last clip was rendered its tail may still be heard: that pauses too.
        if (activity_ == Activity::Playing || heardLocked()) {
            noteNextFrameLocked();
            activity_ = Activity::Paused;
            ranOut_ = false;
            requestCutLocked(Cut::Pause);
        }
        becameInactive_.notify_all();
    }
    emit changed();
}

void PlaybackQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        const bool sounding = activity_ == Activity::Playing || fading_ || heardLocked();
        noteNextFrameLocked();
        cursor_ = items_.size();
        offset_ = 0;
        activity_ = Activity::Stopped;
        ranOut_ = false;
        if (sounding || pendingCut_ != Cut::None)
            requestCutLocked(Cut::Stop);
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

void PlaybackQueue::noteNextFrameLocked()
{
    if (pendingCut_ >= Cut::Pause)
        return; // the first command's frame is where the cut goes
    cutNext_ = Span{};
    if (fading_) {
        cutNext_ = {fading_, noItem, fadeOffset_, 1, fadeDone_, true};
    } else if (activity_ == Activity::Playing && cursor_ < items_.size() && offset_ > 0 &&
               items_[cursor_]->playable()) {
        cutNext_ = {items_[cursor_], cursor_, offset_, 1, fadeInDone_, false};
    }
}

void PlaybackQueue::requestCutLocked(Cut cut)
{
    pendingCut_ = std::max(pendingCut_, cut);
    if (!outputRewinds_) {
        size_t ignored = 0;
        applyCutLocked(0, ignored);
    }
}

void PlaybackQueue::setOutputRewinds(bool rewinds)
{
    std::lock_guard lock(mutex_);
    outputRewinds_ = rewinds;
    heardAt_ = renderedTotal_;
    if (!rewinds) {
        size_t ignored = 0;
        applyCutLocked(0, ignored);
        becameInactive_.notify_all();
    }
}

bool PlaybackQueue::cutPending() const
{
    std::lock_guard lock(mutex_);
    return pendingCut_ != Cut::None;
}

bool PlaybackQueue::cutFades() const
{
    std::lock_guard lock(mutex_);
    return pendingCut_ >= Cut::Pause;
}

size_t PlaybackQueue::rewind(size_t unheard, bool* onlySilence)
{
    size_t takenBack = 0;
    {
        std::lock_guard lock(mutex_);
        if (onlySilence)
            *onlySilence = pendingCut_ == Cut::Start;
        applyCutLocked(unheard, takenBack);
        if (!activeLocked())
            becameInactive_.notify_all();
    }
    emit changed();
    return takenBack;
}

void PlaybackQueue::delayNextClip(size_t frames)
{
    std::lock_guard lock(mutex_);
    clipDelay_ = frames;
}

void PlaybackQueue::forgetHistory()
{
    std::lock_guard lock(mutex_);
    history_.clear();
    historyFrames_ = 0;
    heardAt_ = renderedTotal_;
}

void PlaybackQueue::setUnheard(size_t frames)
{
    bool news = false;
    {
        std::lock_guard lock(mutex_);
        heardAt_ = renderedTotal_ - std::min<unsigned long long>(frames, renderedTotal_);
        const int item = heardItemLocked();
        news = item != heardItemPublished_;
        heardItemPublished_ = item;
        if (!activeLocked() && item < 0)
            becameInactive_.notify_all();
    }
    // Another clip is heard, or the last one's tail has been: the status says so now.
    if (news)
        emit changed();
}

void PlaybackQueue::applyCutLocked(size_t unheard, size_t& takenBack)
{
    const Cut cut = pendingCut_;
    pendingCut_ = Cut::None;
    takenBack = 0;
    if (cut == Cut::None)
        return;
    unheard = std::min(unheard, historyFrames_);

    if (cut == Cut::Start) {
        // Only the silence after the last sound is taken back; a tail still sounding stays.
        size_t silentTail = 0;
        for (auto it = history_.rbegin(); it != history_.rend() && !it->entry; ++it)
            silentTail += it->frames;
        takenBack = std::min(unheard, silentTail);
    } else {
        takenBack = unheard;
    }

    renderedTotal_ -= takenBack;
    heardAt_ = std::min(heardAt_, renderedTotal_);

    // Drop the spans taken back; `at` describes the first frame taken back.
    Span at;
    size_t left = takenBack;
    while (left > 0) {
        Span& last = history_.back();
        if (last.frames > left) {
            last.frames -= left;
            historyFrames_ -= left;
            at = last;
            at.offset += last.frames;
            if (last.fadingOut || last.rampDone < fadeFrames)
                at.rampDone = std::min(fadeFrames, at.rampDone + last.frames);
            at.frames = left;
            left = 0;
        } else {
            at = last;
            left -= last.frames;
            historyFrames_ -= last.frames;
            history_.pop_back();
        }
    }
    if (cut == Cut::Start)
        return;

    // Fade out from the frame at the cut, starting from the gain it had there.
    if (takenBack == 0) // nothing taken back: the cut goes where rendering stood
        at = cutNext_;
    cutNext_ = Span{};
    fading_ = nullptr;
    if (at.entry) {
        fading_ = at.entry;
        fadeOffset_ = at.offset;
        fadeDone_ = at.fadingOut ? at.rampDone : fadeFrames - at.rampDone;
    }
    if (fading_ && (fadeDone_ >= fadeFrames || fadeOffset_ >= fading_->audio()->samples.size()))
        fading_ = nullptr;

    if (cut == Cut::Pause && activity_ == Activity::Paused && takenBack > 0 && at.entry &&
        !at.fadingOut && at.item < items_.size() && items_[at.item] == at.entry) {
        cursor_ = at.item;
        offset_ = at.offset;
    }
    // A pause in the last clip's tail that came too late to catch any of it.
    if (activity_ == Activity::Paused && cursor_ >= items_.size())
        activity_ = Activity::Stopped;
}

void PlaybackQueue::remember(const Span& span)
{
    if (span.frames == 0)
        return;
    renderedTotal_ += span.frames;
    if (!history_.empty() && !span.entry && !history_.back().entry)
        history_.back().frames += span.frames;
    else
        history_.push_back(span);
    historyFrames_ += span.frames;
    while (historyFrames_ - history_.front().frames >= maxHistoryFrames) {
        historyFrames_ -= history_.front().frames;
        history_.pop_front();
    }
}

void PlaybackQueue::renderSilence(float* out, size_t frames)
{
    std::fill(out, out + frames * outputChannels, 0.0f);
    std::lock_guard lock(mutex_);
    remember({nullptr, 0, 0, frames, fadeFrames, false});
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
        if (pendingCut_ != Cut::None && !outputRewinds_) {
            size_t ignored = 0;
            applyCutLocked(0, ignored);
        }
        const float left = leftGain_;
        const float right = rightGain_;

        if (fading_) {
            const std::vector<float>& samples = fading_->audio()->samples;
            remember({fading_, noItem, fadeOffset_,
                      std::min({frames, fadeFrames - fadeDone_, samples.size() - fadeOffset_}),
                      fadeDone_, true});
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

        if (activity_ != Activity::Playing) {
            clipDelay_ = 0;
        } else if (clipDelay_ > 0 && written < frames) {
            const size_t n = std::min(frames - written, clipDelay_);
            remember({nullptr, 0, 0, n, fadeFrames, false});
            written += n;
            clipDelay_ -= n;
        }
        while (written < frames && activity_ == Activity::Playing) {
            if (cursor_ >= items_.size()) {
                activity_ = Activity::Stopped;
                ranOut_ = true;
                statusChanged = true;
                break;
            }
            const ClipEntryPtr& entry = items_[cursor_];
            if (!entry->ready()) {
                waiting = true;
                break;
            }
            if (!entry->playable()) {
                // Room was made beforehand: the output thread does not allocate here.
                if (skipped_.size() < skipped_.capacity())
                    skipped_.push_back({entry, static_cast<int>(cursor_)});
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
            const size_t n = std::min(frames - written, length - offset_);
            remember({entry, cursor_, offset_, n, fadeInDone_, false});
            for (size_t i = 0; i < n && offset_ + i < samples.size(); ++i) {
                float s = samples[offset_ + i];
                if (fadeInDone_ < fadeFrames)
                    s *= static_cast<float>(++fadeInDone_) / fadeFrames;
                out[(written + i) * 2] = s * left;
                out[(written + i) * 2 + 1] = s * right;
            }
            written += n;
            offset_ += n;
            if (offset_ == length) {
                ++cursor_;
                offset_ = 0;
            }
        }
        if (activity_ == Activity::Playing && cursor_ >= items_.size()) {
            activity_ = Activity::Stopped;
            ranOut_ = true;
            statusChanged = true;
        }
        remember({nullptr, 0, 0, frames - written, fadeFrames, false});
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
    ClipEntryPtr next;
    {
        std::lock_guard lock(mutex_);
        if (activity_ == Activity::Playing && cursor_ < items_.size())
            next = items_[cursor_];
    }
    // Held here, the entry lives on even if a clear takes it off the playlist meanwhile.
    return !next || next->waitUntilReady(timeout);
}

size_t PlaybackQueue::quietFramesAhead(size_t limit) const
{
    constexpr float inaudible = 0.001f;
    std::lock_guard lock(mutex_);
    if (activity_ != Activity::Playing || clipDelay_ > 0 || cursor_ >= items_.size())
        return 0;
    const ClipEntry* entry = items_[cursor_].get();
    if (!entry->ready() || !entry->playable())
        return 0;
    const std::vector<float>& samples = entry->audio()->samples;
    size_t quiet = 0;
    while (quiet < limit && offset_ + quiet < samples.size() &&
           std::fabs(samples[offset_ + quiet]) < inaudible)
        ++quiet;
    // A clip quiet to its end would let the next one start inside the lead-in.
    return offset_ + quiet < samples.size() ? quiet : 0;
}

bool PlaybackQueue::nextClipPending() const
{
    std::lock_guard lock(mutex_);
    return activity_ == Activity::Playing && cursor_ < items_.size() && !items_[cursor_]->ready();
}

void PlaybackQueue::countDecodedLocked() const
{
    while (framesBefore_.size() <= items_.size()) {
        const ClipEntry* entry = items_[framesBefore_.size() - 1].get();
        if (!entry->ready())
            break;
        const size_t silence = entry->playable() ? silenceAfter_[framesBefore_.size() - 1] : 0;
        framesBefore_.push_back(framesBefore_.back() + lengthOf(entry) + silence);
    }
}

std::optional<PlaybackQueue::Heard> PlaybackQueue::heardLocked() const
{
    // Only a pass that is playing, or ran out by itself, is shown as heard; a command is shown
    // at once.
    if (!outputRewinds_ || heardAt_ >= renderedTotal_ ||
        !(activity_ == Activity::Playing || (activity_ == Activity::Stopped && ranOut_)))
        return std::nullopt;
    const unsigned long long historyStart = renderedTotal_ - historyFrames_;
    if (heardAt_ < historyStart)
        return std::nullopt;
    auto it = history_.begin();
    size_t into = static_cast<size_t>(heardAt_ - historyStart);
    while (into >= it->frames) {
        into -= it->frames;
        ++it;
    }
    const auto isItem = [this](const Span& span) {
        return span.entry && !span.fadingOut && span.item < items_.size() &&
               items_[span.item] == span.entry;
    };
    if (isItem(*it))
        return Heard{it->item, it->offset + into};
    // Silence before a clip (a lead-in, a clip that was still decoding): that clip is next.
    for (++it; it != history_.end(); ++it) {
        if (isItem(*it))
            return Heard{it->item, it->offset};
    }
    return std::nullopt;
}

int PlaybackQueue::heardItemLocked() const
{
    const auto heard = heardLocked();
    return heard ? static_cast<int>(heard->item) : -1;
}

bool PlaybackQueue::activeLocked() const
{
    return activity_ == Activity::Playing || fading_ != nullptr || pendingCut_ != Cut::None;
}

bool PlaybackQueue::active() const
{
    std::lock_guard lock(mutex_);
    return activeLocked();
}

bool PlaybackQueue::waitUntilInactive(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return becameInactive_.wait_for(lock, timeout,
                                    [this] { return !activeLocked() && !heardLocked(); });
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
    const auto noteSkipped = [&](int upTo) {
        status.skippedClips.clear();
        status.skippedItems.clear();
        status.skippedCount = 0;
        for (const Skipped& s : skipped_) {
            if (s.item > upTo)
                break;
            status.skippedClips.append(s.entry->path());
            status.skippedItems.append(s.item);
            status.skippedClip = s.entry->path();
            status.skipReason = s.entry->problem();
            status.skippedItem = s.item;
        }
        status.skippedCount = status.skippedClips.size() == qsizetype(skipped_.size())
                                  ? skippedCount_
                                  : static_cast<int>(status.skippedClips.size());
        if (status.skippedClips.isEmpty()) {
            status.skippedClip.clear();
            status.skipReason.clear();
            status.skippedItem = -1;
        }
    };
    noteSkipped(std::numeric_limits<int>::max());
    status.ownReplacedClip = replaced_.clip;
    status.ownFolderUnreadable = replaced_.folderUnreadable;
    status.ownReplacedItem = replaced_.item;
    status.outputAvailable = outputAvailable_;
    countDecodedLocked();
    // A clip still decoding is not counted yet, neither in the whole nor in what was played.
    status.playedFrames = cursor_ < framesBefore_.size()
                              ? framesBefore_[cursor_] + static_cast<long long>(offset_)
                              : framesBefore_.back();
    status.totalFrames = framesBefore_.back();
    if (const auto heard = heardLocked(); heard && heard->item < framesBefore_.size()) {
        // What the learner hears, up to the server's buffer behind what was rendered.
        status.activity = Activity::Playing;
        status.currentClip = items_[heard->item]->path();
        status.currentItem = static_cast<int>(heard->item);
        status.playedFrames = framesBefore_[heard->item] + static_cast<long long>(heard->offset);
        noteSkipped(status.currentItem); // not those not reached yet, as heard
        if (replaced_.item > status.currentItem) {
            status.ownReplacedClip.clear();
            status.ownFolderUnreadable = false;
            status.ownReplacedItem = -1;
        }
    }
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
