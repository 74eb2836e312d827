#include "StopTiming.h"

#include "Pitch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ljudora::clips {

namespace {

constexpr double onsetRangeDb = 40.0;
constexpr double prevoicedWithinMs = 20.0;

} // namespace

namespace {

// dB of the mean square of `s` over [from, from + n).
double levelDb(const std::vector<float>& s, std::size_t from, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = from; i < from + n && i < s.size(); ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(std::max(sum / static_cast<double>(n), 1e-20));
}

StopTiming measure(const MonoAudio& audio, bool withVoicing)
{
    StopTiming timing;
    const auto& s = audio.samples;
    const auto ms = static_cast<std::size_t>(audio.rate / 1000);
    const std::size_t window = 10 * ms;
    if (ms == 0 || s.size() < 3 * window)
        return timing;
    // Onset: the first millisecond of sound (within 40 dB of the loudest 10 ms).
    double loudest = -400;
    for (std::size_t at = 0; at + window <= s.size(); at += ms)
        loudest = std::max(loudest, levelDb(s, at, window));
    std::size_t onset = 0;
    while (onset + window <= s.size() && levelDb(s, onset, ms) < loudest - onsetRangeDb)
        onset += ms;
    const auto onsetMs = static_cast<double>(onset / ms);
    // Only the start decides whether the stop is prevoiced: track only that (and the lags).
    MonoAudio start{audio.rate, {}};
    const std::size_t startEnd = std::min(s.size(), onset + 50 * ms);
    start.samples.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(startEnd));
    const std::vector<PitchFrame> startPitch = pitchTrack(start, 1.0);
    const bool prevoiced =
        std::any_of(startPitch.begin(), startPitch.end(), [&](const PitchFrame& f) {
            return f.f0 > 0 && f.timeMs < onsetMs + prevoicedWithinMs;
        });
    double release = onsetMs;
    if (prevoiced) {
        // Voice before the release: the release is where the level rises most, 10 ms
        // against the 10 ms before, once the voicing has begun.
        double steepest = -400;
        for (std::size_t at = onset + window; at + window <= s.size(); at += ms) {
            const double rise = levelDb(s, at, window) - levelDb(s, at - window, window);
            if (rise > steepest) {
                steepest = rise;
                release = static_cast<double>(at / ms);
            }
        }
    }
    timing.releaseMs = release;
    if (withVoicing)
        for (const PitchFrame& f : pitchTrack(audio, 1.0))
            if (f.f0 > 0)
                (f.timeMs >= release ? timing.voicedAfterReleaseMs
                                     : timing.voicedBeforeReleaseMs) += 1.0;
    return timing;
}

} // namespace

double releaseMs(const MonoAudio& audio)
{
    return measure(audio, false).releaseMs;
}

StopTiming stopTiming(const MonoAudio& audio)
{
    return measure(audio, true);
}

} // namespace ljudora::clips
