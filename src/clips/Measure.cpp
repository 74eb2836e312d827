/*
 * Measures the level, peaks, edges, clipping, DC and steadiness of a clip, with functions that
 * keep nothing between calls and can run in any order. loudness() and truePeakDb() feed a
 * libebur128 state made for that one call; the others work on the samples directly. Amplitudes
 * become dB through toDb(), which gives minus infinity for zero. Frame levels come from whole
 * frames, so a remainder at the end is normally left out.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <ebur128.h>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace ljudora::clips {

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

struct StateDeleter
{
    // ebur128_destroy() wants the address of the pointer, as it also clears it; here that is the
    // local copy.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Ebur128 = std::unique_ptr<ebur128_state, StateDeleter>;

// The state has one channel, so a count of frames passed to it equals a count of samples.
Ebur128 newState(int rate, int mode)
{
    Ebur128 state(ebur128_init(1, static_cast<unsigned long>(rate), mode));
    if (!state)
        throw std::bad_alloc();
    return state;
}

std::size_t tenMs(const MonoAudio& audio)
{
    // 441 samples at 44100 Hz. The minimum of 1 keeps the frame loops advancing at rates below 100
    // Hz.
    return std::max<std::size_t>(1, static_cast<std::size_t>(audio.rate / 100));
}

double toDb(double amplitude)
{
    return amplitude > 0 ? 20 * std::log10(amplitude) : minusInfinity;
}

// RMS of each whole 10 ms frame.
std::vector<double> frameRms(const MonoAudio& audio, std::size_t from, std::size_t to)
{
    const std::size_t frame = tenMs(audio);
    std::vector<double> rms;
    for (std::size_t at = from; at + frame <= to; at += frame) {
        double sum = 0;
        for (std::size_t i = at; i < at + frame; ++i)
            sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
        rms.push_back(std::sqrt(sum / frame));
    }
    return rms;
}

} // namespace

double loudness(const MonoAudio& audio)
{
    const std::size_t frame = tenMs(audio);
    if (audio.samples.size() < frame)
        return minusInfinity;
    Ebur128 state = newState(audio.rate, EBUR128_MODE_M);
    // A window of exactly one frame: each frame fills libebur128's buffer once.
    ebur128_set_max_window(state.get(), 10);
    std::vector<double> frames; // K-weighted mean square of each 10 ms frame
    for (std::size_t at = 0; at + frame <= audio.samples.size(); at += frame) {
        ebur128_add_frames_float(state.get(), audio.samples.data() + at, frame);
        double lufs = minusInfinity;
        ebur128_loudness_window(state.get(), 10, &lufs);
        // Inverts loudness = -0.691 + 10 log10(mean square), since frames must be averaged as
        // power and not as dB: -23 LUFS becomes about 0.00588. A silent frame reads minus infinity
        // and counts as 0.
        frames.push_back(std::isfinite(lufs) ? std::pow(10.0, (lufs + 0.691) / 10) : 0.0);
    }
    // The length check at the top guarantees at least one frame here.
    const double loudest = *std::max_element(frames.begin(), frames.end());
    if (loudest <= 0)
        return minusInfinity;
    const double gate = loudest * 1e-3; // 30 dB
    double sum = 0;
    std::size_t count = 0;
    // The loudest frame passes its own gate, so count is at least 1 at the division.
    for (double f : frames)
        if (f >= gate) {
            sum += f;
            ++count;
        }
    return -0.691 + 10 * std::log10(sum / count);
}

double samplePeakDb(std::span<const float> samples)
{
    double peak = 0;
    for (float s : samples)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return toDb(peak);
}

double truePeakDb(const MonoAudio& audio)
{
    if (audio.samples.empty())
        return minusInfinity;
    Ebur128 state = newState(audio.rate, EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(state.get(), audio.samples.data(), audio.samples.size());
    double peak = 0;
    ebur128_true_peak(state.get(), 0, &peak);
    // The result never falls below the plain sample peak. For silence the power of minus infinity
    // is 0, and toDb() turns that back into minus infinity.
    return toDb(std::max(peak, std::pow(10.0, samplePeakDb(audio.samples) / 20)));
}

double loudestFrameDb(const MonoAudio& audio)
{
    std::vector<double> rms = frameRms(audio, 0, audio.samples.size());
    if (rms.empty()) // shorter than a frame: the whole of it
        rms.push_back(std::sqrt(std::accumulate(audio.samples.begin(), audio.samples.end(), 0.0,
                                                [](double a, float s) { return a + s * s; }) /
                                std::max<std::size_t>(1, audio.samples.size())));
    return toDb(*std::max_element(rms.begin(), rms.end()));
}

EdgeSilence edgeSilence(const MonoAudio& audio, double thresholdDb)
{
    // The threshold as an amplitude: -45 dB is about 0.0056.
    const double threshold = std::pow(10.0, thresholdDb / 20);
    const auto loud = [&](float s) { return std::fabs(s) >= threshold; };
    // If no sample is loud, both searches run to their end and both distances are the whole
    // length.
    const auto first = std::find_if(audio.samples.begin(), audio.samples.end(), loud);
    const auto last = std::find_if(audio.samples.rbegin(), audio.samples.rend(), loud);
    const double msPerSample = 1000.0 / audio.rate;
    return {static_cast<double>(first - audio.samples.begin()) * msPerSample,
            static_cast<double>(last - audio.samples.rbegin()) * msPerSample};
}

EdgeShape edgeShape(const MonoAudio& audio, double windowMs)
{
    const std::size_t n = audio.samples.size();
    // Half the window in samples, rounded down: 5 ms at 44100 Hz gives 110 on either side of the
    // centre.
    const auto half = static_cast<std::size_t>(windowMs * audio.rate / 2000);
    // Peak envelope over a centred window: steady over a pitch period, yet an abrupt cut still
    // shows as a jump.
    // A running maximum (the candidates kept in falling order), so the cost does not grow with
    // the window: a whole clip set is checked in a moment.
    std::vector<double> envelope(n);
    // Holds indices, not values, so that those that have left the window can be recognised. The
    // front is the loudest sample in it.
    std::deque<std::size_t> candidates;
    std::size_t next = 0; // first sample not yet taken into the window
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::size_t to = std::min(n, i + half + 1); next < to; ++next) {
            // A sample no louder than a newer one can never be the maximum again, because it
            // leaves the window first.
            while (!candidates.empty() &&
                   std::fabs(audio.samples[candidates.back()]) <= std::fabs(audio.samples[next]))
                candidates.pop_back();
            candidates.push_back(next);
        }
        // Written as a sum because i - half would wrap around near the start. The queue cannot run
        // empty: its newest index is at least i.
        while (candidates.front() + half < i)
            candidates.pop_front();
        envelope[i] = std::fabs(audio.samples[candidates.front()]);
    }
    const auto local = static_cast<std::size_t>(50.0 * audio.rate / 1000);
    const double msPerSample = 1000.0 / audio.rate;
    EdgeShape shape;
    // An empty envelope has no maximum to dereference below.
    if (n == 0)
        return shape;

    const double startLevel =
        *std::max_element(envelope.begin(), envelope.begin() + std::min(n, local));
    // The first index at which the envelope reaches the level. It exists for any dB below 0, as
    // the maximum itself qualifies, and a lower level is reached no later than a higher one, so
    // the unsigned difference for riseMs cannot wrap. In a silent clip both indices are 0.
    const auto startAt = [&](double dB) {
        const double level = startLevel * std::pow(10.0, dB / 20);
        return static_cast<std::size_t>(
            std::find_if(envelope.begin(), envelope.end(), [&](double e) { return e >= level; }) -
            envelope.begin());
    };
    shape.riseMs = static_cast<double>(startAt(-10) - startAt(-40)) * msPerSample;

    const double endLevel = *std::max_element(envelope.end() - std::min(n, local), envelope.end());
    // The mirror of startAt(): indices count backwards from the end, so the -40 dB point again
    // comes no later than the -10 dB one.
    const auto endAt = [&](double dB) {
        const double level = endLevel * std::pow(10.0, dB / 20);
        return static_cast<std::size_t>(
            std::find_if(envelope.rbegin(), envelope.rend(), [&](double e) { return e >= level; }) -
            envelope.rbegin());
    };
    shape.fallMs = static_cast<double>(endAt(-10) - endAt(-40)) * msPerSample;
    return shape;
}

std::size_t clippedRuns(std::span<const float> samples)
{
    std::size_t runs = 0;
    std::size_t length = 0;
    for (float s : samples) {
        length = std::fabs(s) >= 0.99f ? length + 1 : 0;
        // Testing for exactly 3 counts a run once, however long it grows: seven full-scale samples
        // in a row are one run.
        if (length == 3)
            ++runs;
    }
    return runs;
}

double dcRatio(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0, squares = 0;
    for (float s : samples) {
        sum += s;
        squares += static_cast<double>(s) * s;
    }
    const double mean = sum / samples.size();
    const double rms = std::sqrt(squares / samples.size());
    // The mean never exceeds the RMS in magnitude, so the ratio lies within 0..1; a constant
    // signal gives 1. Silence is kept from dividing by zero.
    return rms > 0 ? std::fabs(mean) / rms : 0;
}

double frameLevelRangeDb(const MonoAudio& audio, double skipMs)
{
    const auto skip = static_cast<std::size_t>(skipMs * audio.rate / 1000);
    // Also keeps the unsigned size() - skip below from wrapping.
    if (audio.samples.size() <= 2 * skip)
        return 0;
    const std::vector<double> rms = frameRms(audio, skip, audio.samples.size() - skip);
    if (rms.empty())
        return 0;
    const auto [quietest, loudest] = std::minmax_element(rms.begin(), rms.end());
    return toDb(*loudest) - toDb(*quietest);
}

} // namespace ljudora::clips

namespace ljudora::clips {

double deepestDipDb(const MonoAudio& audio, double skipMs)
{
    // At 44100 Hz a frame is 882 samples and the hop 220, so neighbouring frames overlap by about
    // three quarters.
    const auto frame = static_cast<std::size_t>(audio.rate / 50);
    const auto hop = frame / 4;
    const auto skip = static_cast<std::size_t>(skipMs * audio.rate / 1000);
    const auto& s = audio.samples;
    // A hop of 0 would never advance, and the size check guarantees one whole frame between the
    // skipped ends.
    if (hop == 0 || s.size() < 2 * skip + frame)
        return 0;
    std::vector<double> level;
    for (std::size_t at = skip; at + frame <= s.size() - skip; at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + frame; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        // The lower bound makes digital silence -200 dB, so a gap has a finite depth.
        level.push_back(10 * std::log10(std::max(sum / frame, 1e-20)));
    }
    // Running maxima from the left and from the right, each including the frame itself, find the
    // loudest level on either side in linear time.
    std::vector<double> before(level.size()), after(level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
        before[i] = std::max(level[i], i ? before[i - 1] : level[i]);
    for (std::size_t i = level.size(); i-- > 0;)
        after[i] = std::max(level[i], i + 1 < level.size() ? after[i + 1] : level[i]);
    double deepest = 0;
    // Levels of -20, -35 and -18 dB give the middle frame min(-20, -18) + 35 = 15 dB. A steady
    // fade gives 0, because on one side no frame is louder than the current one.
    for (std::size_t i = 0; i < level.size(); ++i)
        deepest = std::max(deepest, std::min(before[i], after[i]) - level[i]);
    return deepest;
}

} // namespace ljudora::clips
