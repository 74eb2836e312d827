#pragma once

#include "ClipFolder.h"
#include "MediaPlayer.h"
#include "ReaderText.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace ljudora {

// Every clip is held in this one format, so consecutive clips join sample for sample.
inline constexpr int outputRate = 44100;
inline constexpr int outputChannels = 2;

// One decoded recording: mono samples at outputRate, -1..1.
struct ClipAudio
{
    std::vector<float> samples;
};

// The decoding of one version of one file. Made on the window's thread, finished once on
// the decoding thread; the output thread reads it without a lock once done() is true.
class DecodedClip
{
public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Only once done(): the audio (null when it could not be decoded) and why not.
    const ClipAudio* audio() const { return done() ? audio_.get() : nullptr; }
    QString problem() const { return done() ? problem_ : QString(); }
    // Only once done(): the own recording that did not decode, when the audio is another
    // folder's file for the key.
    ClipFolder::OwnProblem ownPassedOver() const
    {
        return done() ? ownPassedOver_ : ClipFolder::OwnProblem{};
    }

    void finish(std::shared_ptr<const ClipAudio> audio, QString problem,
                ClipFolder::OwnProblem ownPassedOver = {})
    {
        {
            std::lock_guard lock(mutex_);
            audio_ = std::move(audio);
            problem_ = std::move(problem);
            ownPassedOver_ = std::move(ownPassedOver);
            done_.store(true, std::memory_order_release);
        }
        finished_.notify_all();
    }
    bool waitUntilDone(std::chrono::milliseconds timeout) const
    {
        std::unique_lock lock(mutex_);
        return finished_.wait_for(lock, timeout, [this] { return done(); });
    }

private:
    std::shared_ptr<const ClipAudio> audio_;
    QString problem_;
    ClipFolder::OwnProblem ownPassedOver_;
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
};

// What a clip path turned into: a file being (or done being) decoded, or why there is none.
// Shared by every playlist item made from that path while the file stays the same.
class ClipEntry final : public MediaItem
{
public:
    ClipEntry(QString path, std::shared_ptr<const DecodedClip> clip,
              ClipFolder::OwnProblem ownPassedOver = {})
        : path_(std::move(path)), clip_(std::move(clip)), ownPassedOver_(std::move(ownPassedOver))
    {
    }
    ClipEntry(QString path, QString problem, ClipFolder::OwnProblem ownPassedOver = {})
        : path_(std::move(path)), problem_(std::move(problem)),
          ownPassedOver_(std::move(ownPassedOver))
    {
    }

    std::u16string sourcePath() const override { return toReaderText(path_); }
    const QString& path() const { return path_; }
    // False while the file is still being decoded.
    bool ready() const { return !clip_ || clip_->done(); }
    bool waitUntilReady(std::chrono::milliseconds timeout) const
    {
        return !clip_ || clip_->waitUntilDone(timeout);
    }
    const ClipAudio* audio() const { return clip_ ? clip_->audio() : nullptr; }
    bool playable() const
    {
        const ClipAudio* a = audio();
        return a && !a->samples.empty();
    }
    // Empty for a playable clip or one still decoding, else a short reason ("not found",
    // "not an MP3 file", ...).
    QString problem() const { return clip_ ? clip_->problem() : problem_; }
    const DecodedClip* clip() const { return clip_.get(); }
    // The own recording passed over for what is heard: one that could not be opened (known
    // at once) or one that did not decode (known once decoded).
    ClipFolder::OwnProblem ownPassedOver() const
    {
        if (!ownPassedOver_.problem.isEmpty() || !clip_)
            return ownPassedOver_;
        return clip_->ownPassedOver();
    }

private:
    QString path_;
    std::shared_ptr<const DecodedClip> clip_;
    QString problem_;
    ClipFolder::OwnProblem ownPassedOver_;
};
using ClipEntryPtr = std::shared_ptr<const ClipEntry>;

} // namespace ljudora
