#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct pa_mainloop;

namespace ljudora {

// Plays the queue through the desktop's sound server. One thread owns the connection and a
// stream that stays open between passes, corked while there is nothing to play, so play()
// reaches the server without opening anything. When the server is gone the program goes on
// without sound and connects again by itself.
class PulseOutput final : public AudioOutput
{
public:
    explicit PulseOutput(PlaybackQueue& queue);
    ~PulseOutput() override;

    void wake() override;
    bool waitUntilIdle(std::chrono::milliseconds timeout) override;

private:
    friend struct PulseSession;
    void run();
    void sleepBeforeRetry();
    void dropQueued();

    PlaybackQueue& queue_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> wakePending_{false};

    std::mutex mutex_;
    std::condition_variable retry_;
    pa_mainloop* mainloop_ = nullptr; // guarded by mutex_, for wakeups from other threads
    std::thread thread_;
};

} // namespace ljudora
