/*
 * Records a PulseAudio monitor on a background thread and relates sample indexes to clock times;
 * the free functions then compare such a recording with the audio expected. The thread appends
 * fixed-size chunks and one played time for each, and the query methods convert between index and
 * time from that table, both sides under one mutex. A test would let the stream settle with
 * waitUntilSteady(), play something, wait with waitUntilRecorded(), and pass a copy from samples()
 * to locate(), whose result is the `at` of lostAtStart() and firstDifference().
 */
#include "MonitorCapture.h"

#include <cmath>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <stdexcept>

namespace ljudora::test {

namespace {
// Frames per read and per entry of chunkTimes_, about 1.45 ms at 44.1 kHz. The index arithmetic
// below relies on samples_ growing by exactly this much for each entry.
constexpr size_t chunkFrames = 64;
}

MonitorCapture::MonitorCapture()
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = 441 * sizeof(float); // 10 ms: keeps the null sink at a desktop's pace
    int error = 0;
    stream_ = pa_simple_new(nullptr, "ljudora-test", PA_STREAM_RECORD, "ljudora_test.monitor",
                            "monitor", &format, nullptr, &attr, &error);
    if (!stream_)
        throw std::runtime_error(pa_strerror(error));
    // Started last: run() uses stream_ at once, and a constructor that throws above leaves no
    // thread behind.
    thread_ = std::thread([this] { run(); });
}

MonitorCapture::~MonitorCapture()
{
    // The flag is seen only between reads, so join() waits for the current one to return. The
    // stream may be freed only after that, as the thread still reads from it.
    quit_ = true;
    thread_.join();
    pa_simple_free(stream_);
}

void MonitorCapture::run()
{
    float buffer[chunkFrames];
    while (!quit_) {
        int error = 0;
        if (pa_simple_read(stream_, buffer, sizeof buffer, &error) < 0)
            return;
        const auto readAt = Clock::now();
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        // The read returns after the chunk's last sample, so both the latency and the chunk's own
        // length (64 frames, 1451 µs) are taken off to get the time of its first sample.
        const auto played = readAt - std::chrono::microseconds(latency) -
                            std::chrono::microseconds(chunkFrames * 1000000 / rate);
        // Locked only after the blocking read, so queries need not wait for audio. Samples and
        // time go in under the same lock, so no query sees one without the other.
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), buffer, buffer + chunkFrames);
        chunkTimes_.push_back(played);
    }
}

std::vector<float> MonitorCapture::samples() const
{
    std::lock_guard lock(mutex_);
    return samples_;
}

size_t MonitorCapture::size() const
{
    std::lock_guard lock(mutex_);
    return samples_.size();
}

MonitorCapture::Clock::time_point MonitorCapture::timeOf(size_t index) const
{
    std::lock_guard lock(mutex_);
    if (chunkTimes_.empty())
        return Clock::now();
    // An index past the end counts on from the last chunk. Index 100 lies in chunk 1, 36 samples
    // in, so 816 µs after that chunk's time.
    const size_t chunk = std::min(index / chunkFrames, chunkTimes_.size() - 1);
    const auto within = static_cast<long long>(index) - static_cast<long long>(chunk * chunkFrames);
    return chunkTimes_[chunk] + std::chrono::microseconds(within * 1000000 / rate);
}

size_t MonitorCapture::indexAt(Clock::time_point time) const
{
    std::lock_guard lock(mutex_);
    if (chunkTimes_.empty())
        return 0;
    // From the end: the latency estimate of the first chunks, while the sink changes its
    // pace, may be far off.
    size_t chunk = chunkTimes_.size() - 1;
    while (chunk > 0 && chunkTimes_[chunk] > time)
        --chunk;
    // True for a time before the whole recording, which gives 0, or exactly at a chunk's start.
    if (time <= chunkTimes_[chunk])
        return chunk * chunkFrames;
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(time - chunkTimes_[chunk]);
    // Rounds down: 1000 µs into chunk 2 gives 128 + 44 = 172. A time after the last chunk gives an
    // index not recorded yet.
    return chunk * chunkFrames + static_cast<size_t>(us.count() * rate / 1000000);
}

bool MonitorCapture::waitUntilSteady() const
{
    constexpr auto window = std::chrono::milliseconds(300);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int steadyWindows = 0;
    while (Clock::now() < deadline && steadyWindows < 3) {
        // size() and timeOf() each lock mutex_, which is not recursive, so this method must not
        // hold it while calling them.
        const size_t before = size();
        const auto startedAt = Clock::now();
        std::this_thread::sleep_for(window);
        const size_t after = size();
        const double clockMs =
            std::chrono::duration<double, std::milli>(Clock::now() - startedAt).count();
        const double recordedMs = (after - before) * 1000.0 / rate;
        const double estimatedMs =
            after > before
                ? std::chrono::duration<double, std::milli>(timeOf(after - 1) - timeOf(before))
                      .count()
                : 0;
        // For a 300 ms window about 13230 samples are due, give or take a tenth. With nothing
        // recorded the first test fails (300 is not below 30), so `after - 1` is never evaluated
        // for 0.
        const bool steady = std::fabs(recordedMs - clockMs) < clockMs * 0.1 &&
                            std::fabs(estimatedMs - recordedMs) < 15 &&
                            Clock::now() - timeOf(after - 1) < std::chrono::milliseconds(60);
        // One bad window starts the count again: the three must follow each other.
        steadyWindows = steady ? steadyWindows + 1 : 0;
    }
    return steadyWindows >= 3;
}

void MonitorCapture::waitUntilRecorded(Clock::time_point time) const
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        {
            // The lock ends with this block, before the sleep, so that run() can append meanwhile.
            std::lock_guard lock(mutex_);
            if (!chunkTimes_.empty() && chunkTimes_.back() > time + std::chrono::milliseconds(50))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<size_t> locate(const std::vector<float>& recorded, const std::vector<float>& expected,
                             size_t searchFrom, size_t searchTo)
{
    // A loud stretch of the expected audio, away from its start.
    const size_t length = std::min<size_t>(1024, expected.size());
    size_t anchor = std::min<size_t>(expected.size() / 2, 8820);
    // Keeps the stretch inside `expected`: 44100 samples give anchor 8820, while 1500 give 750,
    // pulled back to 476 so that 1024 still fit.
    anchor = std::min(anchor, expected.size() - length);
    double energy = 0;
    for (size_t i = 0; i < length; ++i)
        energy += expected[anchor + i] * expected[anchor + i];
    // Silence would match any silence; an empty `expected` ends here too, with energy 0.
    if (energy < 1e-6)
        return std::nullopt;

    searchFrom -= std::min<size_t>(searchFrom, MonitorCapture::rate / 20);
    std::optional<size_t> best;
    double bestError = energy * 0.01; // a match within 1 % of the stretch's energy
    for (size_t at = searchFrom + anchor; at + length <= recorded.size() && at <= searchTo + anchor;
         ++at) {
        double error = 0;
        // Stops adding once the error reaches the best so far, which keeps the search cheap. As
        // only a smaller error replaces the best, the earliest of equal matches wins.
        for (size_t i = 0; i < length && error < bestError; ++i) {
            const double d = recorded[at + i] - expected[anchor + i];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = at - anchor;
        }
    }
    return best;
}

size_t lostAtStart(const std::vector<float>& recorded, const std::vector<float>& expected,
                   size_t at, size_t checkFrames, float tolerance)
{
    const size_t n = std::min(checkFrames, expected.size());
    size_t lost = 0;
    for (size_t i = 0; i < n; ++i) {
        // Keeps the last mismatch, not the first: differences at 0 to 9 and at 40 give 41. Samples
        // past the end of the recording count as missing.
        if (at + i >= recorded.size() || std::fabs(recorded[at + i] - expected[i]) > tolerance)
            lost = i + 1;
    }
    return lost;
}

std::optional<size_t> firstDifference(const std::vector<float>& recorded,
                                      const std::vector<float>& expected, size_t at,
                                      float tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        if (at + i >= recorded.size() || std::fabs(recorded[at + i] - expected[i]) > tolerance)
            return at + i;
    }
    return std::nullopt;
}

std::vector<std::pair<size_t, size_t>> silentRuns(const std::vector<float>& recorded, size_t from,
                                                  size_t to, size_t minFrames, float level)
{
    std::vector<std::pair<size_t, size_t>> runs;
    size_t start = from;
    // Goes one step past the range, where nothing is quiet, to close a run that reaches the end:
    // with `to` 10 and quiet samples 7 to 9, the step at 10 yields (7, 3).
    for (size_t i = from; i <= to && i <= recorded.size(); ++i) {
        const bool quiet = i < to && i < recorded.size() && std::fabs(recorded[i]) < level;
        if (quiet)
            continue;
        if (i - start >= minFrames)
            runs.emplace_back(start, i - start);
        start = i + 1;
    }
    return runs;
}

size_t endOfSound(const std::vector<float>& recorded, size_t from, size_t to, float level)
{
    size_t end = from;
    for (size_t i = from; i < to && i < recorded.size(); ++i) {
        if (std::fabs(recorded[i]) > level)
            end = i + 1;
    }
    return end;
}

} // namespace ljudora::test
