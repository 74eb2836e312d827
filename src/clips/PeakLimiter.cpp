#include "PeakLimiter.h"

#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace ljudora::clips {

namespace {

// Running minimum over [i - half, i + half].
std::vector<double> slidingMinimum(const std::vector<double>& values, std::size_t half)
{
    const std::size_t n = values.size();
    std::vector<double> out(n);
    std::deque<std::size_t> window; // indices whose values increase from front to back
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + half; ++next) {
            while (!window.empty() && values[window.back()] >= values[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() + half < i)
            window.pop_front();
        out[i] = values[window.front()];
    }
    return out;
}

// Centred moving average over [i - half, i + half], the ends averaging what is there.
std::vector<double> movingAverage(const std::vector<double>& values, std::size_t half)
{
    const std::size_t n = values.size();
    std::vector<double> sums(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + values[i];
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i > half ? i - half : 0;
        const std::size_t to = std::min(n, i + half + 1);
        out[i] = (sums[to] - sums[from]) / static_cast<double>(to - from);
    }
    return out;
}

} // namespace

double limitTruePeaks(MonoAudio& clip, double ceilingDb)
{
    if (clip.samples.empty() || !(truePeakDb(clip) > ceilingDb))
        return 0.0;
    // Sample peaks are held a little below the ceiling, room for the peaks between samples.
    const double limit = std::pow(10.0, (ceilingDb - 1.0) / 20);
    std::vector<double> wanted(clip.samples.size());
    double deepest = 1.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double magnitude = std::abs(static_cast<double>(clip.samples[i]));
        wanted[i] = magnitude > limit ? limit / magnitude : 1.0;
        deepest = std::min(deepest, wanted[i]);
    }
    // Each reduction is held over 2.5 ms either side and then smoothed by two averages of half
    // that reach each: the envelope never rises above what any sample needs, and has no steps.
    const auto reach = std::max<std::size_t>(2, static_cast<std::size_t>(clip.rate * 0.0025));
    const std::vector<double> gain =
        movingAverage(movingAverage(slidingMinimum(wanted, reach), reach / 2), reach / 2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<float>(clip.samples[i] * gain[i]);
    // What is left over between the samples, if anything, goes with a small gain cut.
    const double over = truePeakDb(clip) - ceilingDb;
    if (over > 0) {
        const double trim = std::pow(10.0, -over / 20);
        for (float& s : clip.samples)
            s = static_cast<float>(s * trim);
        deepest *= trim;
    }
    return -20 * std::log10(deepest);
}

} // namespace ljudora::clips
