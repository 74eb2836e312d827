/*
 * Each step changes the clip's samples in place and hands nothing else on, so the MonoAudio itself
 * is all that the steps share. Durations arrive in milliseconds or seconds and become sample
 * counts through samplesFor(), which makes audio.rate the measure for every cut, join and fade.
 * trimSilence() may leave the clip empty, and the steps after it accept that: their counts are
 * clamped to the clip's size or they return early.
 */
#include "Shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ljudora::clips {

namespace {

// RBJ cookbook biquad, high-pass, Q = 1/sqrt(2) (Butterworth).
struct Biquad
{
    double b0, b1, b2, a1, a2;

    static Biquad highPass(double cutoffHz, int rate)
    {
        const double w = 2 * std::numbers::pi * cutoffHz / rate;
        // The divisor is 2Q with Q = sqrt(2) / 2.
        const double alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);
        const double cosw = std::cos(w);
        const double a0 = 1 + alpha;
        // Everything is divided by a0 here, so run() needs no a0. The three b terms add up to
        // zero, which is why a constant level comes out as nothing.
        return {(1 + cosw) / 2 / a0, -(1 + cosw) / a0, (1 + cosw) / 2 / a0, -2 * cosw / a0,
                (1 - alpha) / a0};
    }

    // The iterator type is free so that the same filter runs backwards over reverse iterators. The
    // history is local, so each run starts from rest.
    template <typename It> void run(It begin, It end) const
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (It it = begin; it != end; ++it) {
            const double x = *it;
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            *it = static_cast<float>(y);
        }
    }
};

// Rounds to the nearest sample, halves upwards: 5 ms at 44100 Hz is 220.5 and gives 221. A
// negative duration counts as 0.
std::size_t samplesFor(const MonoAudio& audio, double ms)
{
    return static_cast<std::size_t>(std::llround(std::max(0.0, ms) * audio.rate / 1000.0));
}

} // namespace

void removeDc(MonoAudio& audio, double cutoffHz)
{
    if (audio.samples.empty() || cutoffHz <= 0)
        return;
    // The filter starts from rest: an offset already there at the first sample would come out
    // as a step that the trim then takes for sound. Starting from the level of the first
    // milliseconds is the filter already settled on it; the high-pass removes that level anyway.
    const std::size_t lead =
        std::clamp<std::size_t>(samplesFor(audio, 2.0), 1, audio.samples.size());
    double sum = 0;
    for (std::size_t i = 0; i < lead; ++i)
        sum += audio.samples[i];
    const auto level = static_cast<float>(sum / static_cast<double>(lead));
    for (float& s : audio.samples)
        s -= level;
    const Biquad filter = Biquad::highPass(cutoffHz, audio.rate);
    filter.run(audio.samples.begin(), audio.samples.end());
    // The backward pass cancels the phase shift of the forward one and doubles its attenuation: 3
    // dB at the cutoff becomes 6 dB.
    filter.run(audio.samples.rbegin(), audio.samples.rend());
}

void trimSilence(MonoAudio& audio, double rangeDb, double keepMs)
{
    const std::size_t frame = std::max<std::size_t>(1, samplesFor(audio, 5.0));
    // Rounded up, so a short tail gets a frame of its own: 1000 samples in frames of 240 make 5
    // frames, the last holding 40.
    const std::size_t frames = (audio.samples.size() + frame - 1) / frame;
    std::vector<double> power(frames, 0.0);
    // Sums serve instead of means because the frames are equally long. A short last frame counts
    // as if it were filled up with zeros.
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        power[i / frame] += static_cast<double>(audio.samples[i]) * audio.samples[i];
    const double loudest = frames ? *std::max_element(power.begin(), power.end()) : 0.0;
    if (loudest <= 0) {
        audio.samples.clear();
        return;
    }
    // These are powers, hence the division by 10: 40 dB puts the threshold at 1/10000 of the
    // loudest frame.
    const double threshold = loudest * std::pow(10.0, -rangeDb / 10);
    const auto first = static_cast<std::size_t>(
        std::find_if(power.begin(), power.end(), [&](double p) { return p >= threshold; }) -
        power.begin());
    // Samples that are not numbers compare false everywhere: nothing is sound then.
    if (first == frames) {
        audio.samples.clear();
        return;
    }
    // Counted from the end: with 10 frames and two quiet ones last, this is 9 - 2 = 7. A match
    // exists, since the forward search found one.
    const auto last =
        frames - 1 -
        static_cast<std::size_t>(
            std::find_if(power.rbegin(), power.rend(), [&](double p) { return p >= threshold; }) -
            power.rbegin());
    const std::size_t keep = samplesFor(audio, keepMs);
    // Compared before subtracting, because an unsigned difference below zero would wrap to a huge
    // index.
    const std::size_t begin = first * frame > keep ? first * frame - keep : 0;
    const std::size_t end = std::min(audio.samples.size(), (last + 1) * frame + keep);
    audio.samples = std::vector<float>(audio.samples.begin() + static_cast<std::ptrdiff_t>(begin),
                                       audio.samples.begin() + static_cast<std::ptrdiff_t>(end));
}

void skipStart(MonoAudio& audio, double skipMs)
{
    const std::size_t skip = std::min(audio.samples.size(), samplesFor(audio, skipMs));
    audio.samples.erase(audio.samples.begin(),
                        audio.samples.begin() + static_cast<std::ptrdiff_t>(skip));
}

void holdTo(MonoAudio& audio, double seconds, double crossfadeMs)
{
    const std::vector<float> src = audio.samples;
    const std::size_t n = src.size();
    const std::size_t target = samplesFor(audio, seconds * 1000);
    const std::size_t fade = samplesFor(audio, crossfadeMs);
    // The middle half must be longer than two fades, one for the join at each end. This also makes
    // every append() lengthen the result, so the loop below ends.
    if (n >= target || n / 2 <= 2 * fade)
        return;
    const auto piece = [&](std::size_t from, std::size_t to) {
        return std::vector<float>(src.begin() + static_cast<std::ptrdiff_t>(from),
                                  src.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // All pieces meet at the same places in the source: one that stops at 3n/4 is followed by one
    // that starts at n/4.
    const std::vector<float> middle = piece(n / 4, 3 * n / 4);
    const std::vector<float> end = piece(n / 4, n);
    std::vector<float> out = piece(0, 3 * n / 4);
    const auto append = [&](const std::vector<float>& next) {
        const std::size_t at = out.size() - fade;
        for (std::size_t i = 0; i < fade; ++i) {
            // The squares of the two weights add up to 1, which keeps the power of unrelated
            // signals steady through the join.
            const double w = std::numbers::pi / 2 * (static_cast<double>(i) + 0.5) / fade;
            out[at + i] = static_cast<float>(out[at + i] * std::cos(w) + next[i] * std::sin(w));
        }
        out.insert(out.end(), next.begin() + static_cast<std::ptrdiff_t>(fade), next.end());
    };
    // With n = 1000, fade = 100 and target = 2000, the lengths go 750, 1150, 1550, and the end
    // brings 2200. The result is never shorter than the target but may run past it; nothing is cut
    // here.
    while (out.size() + end.size() - fade < target)
        append(middle);
    append(end);
    audio.samples = std::move(out);
}

void capLength(MonoAudio& audio, double maxSeconds)
{
    if (maxSeconds <= 0)
        return;
    const std::size_t cap = samplesFor(audio, maxSeconds * 1000);
    if (audio.samples.size() > cap)
        audio.samples.resize(cap);
}

void applyFades(MonoAudio& audio, double fadeInMs, double fadeOutMs)
{
    // Neither fade passes the middle, so no sample is scaled twice.
    const std::size_t half = audio.samples.size() / 2;
    const std::size_t in = std::min(half, samplesFor(audio, fadeInMs));
    const std::size_t out = std::min(half, samplesFor(audio, fadeOutMs));
    // Runs from 0 at i = 0 through 0.5 at i = n / 2. A fade of no samples never calls it, so n is
    // not 0 here.
    const auto gain = [](std::size_t i, std::size_t n) {
        return 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(i) / n));
    };
    for (std::size_t i = 0; i < in; ++i)
        audio.samples[i] = static_cast<float>(audio.samples[i] * gain(i, in));
    for (std::size_t i = 0; i < out; ++i) {
        float& s = audio.samples[audio.samples.size() - 1 - i];
        s = static_cast<float>(s * gain(i, out));
    }
}

void pad(MonoAudio& audio, double leadMs, double trailMs)
{
    // Placed after the fades, the zeros meet edges that a fade has already brought to 0.
    audio.samples.insert(audio.samples.begin(), samplesFor(audio, leadMs), 0.0f);
    audio.samples.insert(audio.samples.end(), samplesFor(audio, trailMs), 0.0f);
}

} // namespace ljudora::clips
