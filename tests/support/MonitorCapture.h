#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct pa_simple;

namespace ljudora::test {

// Records the private server's sink monitor (mono float, 44.1 kHz) with a 10 ms latency from
// construction on, so the sink runs at a desktop's pace instead of idling in 2 s blocks, and
// notes when each recorded sample was played.
class MonitorCapture
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int rate = 44100;

    MonitorCapture();
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    // Everything recorded so far.
    std::vector<float> samples() const;
    size_t size() const;
    // When sample `index` was played at the sink (estimated from the recording latency).
    Clock::time_point timeOf(size_t index) const;
    // The first sample played at or after `time`.
    size_t indexAt(Clock::time_point time) const;
    // Waits until the sink plays at its recorder's pace: the recording keeps up with the clock
    // and the played times agree with the samples recorded. False after 10 s.
    bool waitUntilSteady() const;
    // Waits until samples played up to `time` (plus a margin) have been recorded.
    void waitUntilRecorded(Clock::time_point time) const;

private:
    void run();

    pa_simple* stream_ = nullptr;
    std::atomic<bool> quit_{false};
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<Clock::time_point> chunkTimes_; // played time of each chunk's first sample
    std::thread thread_;
};

// Where `expected` (an offline render) sits in `recorded`: the index of expected[0], found by
// matching a stretch from its middle, so lost first samples do not throw the match off. The
// search starts 50 ms before `searchFrom`: played times are estimates, and a tone matches
// itself a whole number of periods late almost as well.
std::optional<size_t> locate(const std::vector<float>& recorded, const std::vector<float>& expected,
                             size_t searchFrom, size_t searchTo);

// How many of the first samples of `expected` are missing at `at` in `recorded` (silence or
// anything else in their place), before the two agree for good (within `tolerance`).
size_t lostAtStart(const std::vector<float>& recorded, const std::vector<float>& expected,
                   size_t at, size_t checkFrames = 4410, float tolerance = 2e-3f);

// The first index from `at` on where `recorded` and `expected` differ by more than
// `tolerance`, or none when all of `expected` is there.
std::optional<size_t> firstDifference(const std::vector<float>& recorded,
                                      const std::vector<float>& expected, size_t at,
                                      float tolerance = 2e-3f);

// Runs of at least `minFrames` samples below `level` in recorded[from, to): (start, length).
std::vector<std::pair<size_t, size_t>> silentRuns(const std::vector<float>& recorded, size_t from,
                                                  size_t to, size_t minFrames, float level = 1e-4f);

// The index after the last sample louder than `level` in recorded[from, to), or `from`.
size_t endOfSound(const std::vector<float>& recorded, size_t from, size_t to, float level);

} // namespace ljudora::test
