/*
 * Tracks the pitch of a clip by normalised autocorrelation. pitchTrack() compares each window with
 * the signal a lag later, over the lags for 90 to 400 Hz, and turns the chosen lag into a
 * frequency if the window is loud enough and the match close enough. It returns a frame for every
 * step, voiced or not; medianF0() keeps those with a pitch above 0 and reduces them to one figure.
 */
#include "Pitch.h"

#include <algorithm>
#include <cmath>

namespace ljudora::clips {

namespace {

constexpr double lowestHz = 90.0;
constexpr double highestHz = 400.0;
constexpr double voicedCorrelation = 0.5;
constexpr double voicedRangeDb = 35.0;

} // namespace

std::vector<PitchFrame> pitchTrack(const MonoAudio& audio, double stepMs, double windowMs)
{
    std::vector<PitchFrame> frames;
    const auto& s = audio.samples;
    const auto window = static_cast<std::size_t>(windowMs * audio.rate / 1000);
    const auto step =
        std::max<std::size_t>(1, static_cast<std::size_t>(stepMs * audio.rate / 1000));
    // High pitch means short lag: at 44100 Hz the lags run from 110 to 490 samples.
    const auto minLag = static_cast<std::size_t>(audio.rate / highestHz);
    const auto maxLag = static_cast<std::size_t>(audio.rate / lowestHz);
    if (window == 0 || s.size() < window)
        return frames;
    // Running sums of squares: a window's energy at any lag in constant time.
    std::vector<double> squares(s.size() + 1, 0.0);
    for (std::size_t i = 0; i < s.size(); ++i)
        squares[i + 1] = squares[i] + static_cast<double>(s[i]) * s[i];
    // Rounding in the running sums could leave a tiny negative difference, which would break the
    // square root later.
    const auto energy = [&](std::size_t from, std::size_t n) {
        return std::max(0.0, squares[from + n] - squares[from]);
    };
    // A pass of its own, as the voicing floor depends on the loudest window of the whole clip.
    double loudest = 0;
    for (std::size_t at = 0; at + window <= s.size(); at += step)
        loudest = std::max(loudest, energy(at, window));
    // These are energies, so the divisor is 10: 35 dB below is a factor of about 0.0003.
    const double floor = loudest * std::pow(10.0, -voicedRangeDb / 10);
    for (std::size_t at = 0; at + window <= s.size(); at += step) {
        PitchFrame frame;
        // The time of the window's centre, not its start.
        frame.timeMs = (static_cast<double>(at) + window / 2.0) * 1000.0 / audio.rate;
        const double e0 = energy(at, window);
        // Near the end the lags run out of signal: only those that fit.
        const std::size_t lagLimit = std::min(maxLag, s.size() - window - at);
        // In a silent clip the floor is 0 and the strict comparison leaves every frame unvoiced.
        if (e0 > floor && e0 > 0 && lagLimit >= 2 * minLag) {
            double best = 0;
            std::size_t bestLag = 0;
            for (std::size_t lag = minLag; lag <= lagLimit; ++lag) {
                double r = 0;
                for (std::size_t i = at; i < at + window; ++i)
                    r += static_cast<double>(s[i]) * s[i + lag];
                const double el = energy(at + lag, window);
                // Dividing by both energies makes the match independent of level: an exact repeat
                // at half the amplitude still gives 1.
                const double c = el > 0 ? r / std::sqrt(e0 * el) : 0;
                if (c > best) {
                    best = c;
                    bestLag = lag;
                }
            }
            // The first lag nearly as good as the best: the period, not a multiple of it.
            for (std::size_t lag = minLag + 1; lag < bestLag; ++lag) {
                double r = 0;
                for (std::size_t i = at; i < at + window; ++i)
                    r += static_cast<double>(s[i]) * s[i + lag];
                const double el = energy(at + lag, window);
                const double c = el > 0 ? r / std::sqrt(e0 * el) : 0;
                double prev = 0, next = 0;
                // A period of 200 samples also matches at 400. If 400 scores 0.98 and 200 scores
                // 0.95, the limit is 0.882 and 200 is taken: 220.5 Hz at 44100, not 110.25. Both
                // neighbours are valid lags, since lag lies strictly between minLag and bestLag.
                if (c >= 0.9 * best) {
                    for (std::size_t i = at; i < at + window; ++i) {
                        prev += static_cast<double>(s[i]) * s[i + lag - 1];
                        next += static_cast<double>(s[i]) * s[i + lag + 1];
                    }
                    // Only a local peak counts; otherwise the rising flank of the best peak itself
                    // would be taken.
                    if (r >= prev && r >= next) {
                        bestLag = lag;
                        break;
                    }
                }
            }
            // Judged by the strongest match, even if a shorter lag was chosen. Reaching it means
            // bestLag was set, so the divisor is not 0.
            if (best >= voicedCorrelation)
                frame.f0 = static_cast<double>(audio.rate) / static_cast<double>(bestLag);
        }
        frames.push_back(frame);
    }
    return frames;
}

double medianF0(const MonoAudio& audio)
{
    std::vector<double> voiced;
    for (const PitchFrame& f : pitchTrack(audio, 5.0))
        if (f.f0 > 0)
            voiced.push_back(f.f0);
    if (voiced.empty())
        return 0;
    // Only the middle element has to be in place, so a full sort is not needed.
    std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
    return voiced[voiced.size() / 2];
}

double semitones(double f, double reference)
{
    // Positive above the reference: 220 against 110 Hz gives 12. Both arguments must be above 0.
    return 12 * std::log2(f / reference);
}

} // namespace ljudora::clips
