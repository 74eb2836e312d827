#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace ljudora {

// Writes what the queue renders into a WAV file, faster than real time, with nothing added:
// only the frames taken from clips, so the file holds exactly the clips back to back.
class WavFileOutput final : public AudioOutput
{
public:
    WavFileOutput(const QString& path, PlaybackQueue& queue);
    ~WavFileOutput() override;

    void wake() override;
    bool waitUntilIdle(std::chrono::milliseconds timeout) override;
    // The first failed write, flush or close; once there is one, nothing more is written.
    QString failure() const override;

private:
    void run();
    void writeFrames(const float* interleaved, size_t frames);
    void finishHeader();
    void writeOrFail(const void* data, size_t bytes);
    void fail(const char* what);

    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    PlaybackQueue& queue_;
    QString path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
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
