#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct sf_private_tag; // libsndfile's SNDFILE

namespace ljudora {

// Writes what the queue renders into a 16-bit WAV file (libsndfile's writer), faster than real
// time, with nothing added: only the frames taken from clips, so the file holds exactly the
// clips back to back. The header is brought up to date after every pass, so the file is whole
// while the player lives.
class WavFileOutput final : public AudioOutput
{
public:
    // Throws PlayerError when the file cannot be made.
    WavFileOutput(const QString& path, PlaybackQueue& queue);
    ~WavFileOutput() override;

    void wake() override;
    bool waitUntilIdle(std::chrono::milliseconds timeout) override;
    void close() override;
    // The first failed write or close, or the file's 4 GiB limit; once there is one, nothing
    // more is written.
    QString failure() const override;

    // What a WAV header can count: RIFF sizes are 32 bits.
    static constexpr unsigned long long maxDataBytes = 0xffffffffull - 36;

private:
    void run();
    void writeFrames(const float* interleaved, size_t frames);
    void updateHeader();
    void fail(const QString& why);

    struct SndfileCloser
    {
        void operator()(sf_private_tag* file) const;
    };

    PlaybackQueue& queue_;
    QString path_;
    std::unique_ptr<sf_private_tag, SndfileCloser> file_;
    unsigned long long dataBytes_ = 0;
    QString failure_; // guarded by mutex_
    std::atomic<bool> failed_{false};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool wakeRequested_ = false;
    bool busy_ = false;
    bool quit_ = false;
    std::atomic<bool> quitNow_{false}; // read while rendering, without the lock
    std::thread thread_;
};

} // namespace ljudora
