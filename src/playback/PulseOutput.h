#pragma once

#include "AudioOutput.h"
#include "PulseMainloop.h"

#include <chrono>
#include <vector>

namespace ljudora {

// Plays the queue through the desktop's sound server, on libpulse's own thread. The stream
// stays open between passes and is corked after a while with nothing to play. When the server
// is gone the program goes on without sound and connects again by itself.
//
// How a cut is heard: the server is never given more than 40 ms ahead of the ear, and what it
// was given is never taken back. A command acts at the next frame the queue renders, so a
// clear, stop or pause is heard within those 40 ms plus its 5 ms fade, and nothing the server
// does late can cut a fade short. Only clips are written, and 30 ms of silence after a pass:
// then the stream runs dry, and play() writes into it at once. A stream that ran dry may drop its
// minimum request of what comes next, so a pass starting then gets that much silence first.
class PulseOutput final : public AudioOutput
{
public:
    explicit PulseOutput(PlaybackQueue& queue);
    ~PulseOutput() override;

    void wake() override;
    bool waitUntilIdle(std::chrono::milliseconds timeout) override;

private:
    using Clock = std::chrono::steady_clock;

    void connect();
    void contextChanged();
    void streamChanged();
    void lose();
    void retry();
    void fill();
    void tick();
    void requestTiming();
    void setCorked(bool corked);
    void dropQueued();
    size_t leadInFrames() const;
    Clock::duration sinkLatency() const;

    PlaybackQueue& queue_;
    ThreadedMainloop mainloop_{pa_threaded_mainloop_new()};
    // The rest is guarded by the mainloop's lock.
    PulseContext context_;
    PulseStream stream_;
    pa_time_event* retryTimer_ = nullptr; // connect timeout, or the next attempt
    pa_time_event* tickTimer_ = nullptr;  // while uncorked
    bool connecting_ = false;
    bool ready_ = false;
    bool corked_ = true;
    bool underflowed_ = true;
    bool mayRunDry_ = true;           // the last write ended a pass, or the next clip was not ready
    size_t tailOwed_ = 0;             // frames of silence still to write after a pass
    Clock::time_point bufferEmptyAt_; // when the server will have taken all it was given
    bool timingPending_ = false;
    bool unanswered_ = false;
    Clock::time_point timingAsked_;
    std::vector<float> scratch_;
};

} // namespace ljudora
