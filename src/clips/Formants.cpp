/*
 * Estimates the three lowest resonances of a vowel by linear prediction. vowelFormants() resamples
 * and pre-emphasises the clip and cuts it into overlapping windowed frames; burg() fits a
 * predictor to each, roots() factors its polynomial, and the angles of the complex roots become
 * frequencies. The loudest frame is known only after that pass, so choosing the steady frames and
 * taking their medians comes second. A value of 0 means "not found" throughout, from the single
 * frame to the result.
 */
#include "Formants.h"

#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace ljudora::clips {

namespace {

constexpr int analysisRate = 10000;
constexpr int order = 10; // two coefficients a formant
constexpr double frameSeconds = 0.050;
constexpr double stepSeconds = 0.005;
constexpr double steadyRangeDb = 15.0;

// Burg's method (as in Numerical Recipes' memcof): x[n] ~ sum d[k] x[n - k], k = 1..m.
std::vector<double> burg(const std::vector<double>& x, int m)
{
    const auto n = static_cast<int>(x.size());
    // d[0] stays 0 and unused, so the indices match the k of the formula.
    std::vector<double> d(m + 1, 0.0), previous(m + 1, 0.0), forward(n), backward(n);
    for (int j = 0; j + 1 < n; ++j) {
        forward[j] = x[j];
        backward[j] = x[j + 1];
    }
    for (int k = 1; k <= m; ++k) {
        double num = 0, den = 0;
        for (int j = 0; j < n - k; ++j) {
            num += forward[j] * backward[j];
            den += forward[j] * forward[j] + backward[j] * backward[j];
        }
        // Since |2ab| <= a^2 + b^2, this lies within -1..1, which keeps the predictor stable. A
        // frame without energy gets 0 instead of 0 / 0.
        d[k] = den > 0 ? 2 * num / den : 0;
        // Raising the order changes all the lower coefficients, and each needs its mirror image
        // from the order before, hence the separate copy.
        for (int i = 1; i < k; ++i)
            d[i] = previous[i] - d[k] * previous[k - i];
        if (k == m)
            break;
        for (int i = 1; i <= k; ++i)
            previous[i] = d[i];
        for (int j = 0; j < n - k - 1; ++j) {
            // Working in place relies on the ascending order: forward[j + 1] and backward[j + 1]
            // still hold the values of the lower order here.
            forward[j] -= previous[k] * backward[j];
            backward[j] = backward[j + 1] - previous[k] * forward[j + 1];
        }
    }
    return d;
}

// The roots of z^m - d1 z^(m-1) - ... - dm (Durand-Kerner).
std::vector<std::complex<double>> roots(const std::vector<double>& d)
{
    const auto m = static_cast<int>(d.size()) - 1;
    // Horner's scheme: for m = 2 it gives (z - d1) z - d2.
    const auto p = [&](std::complex<double> z) {
        std::complex<double> v = 1;
        for (int k = 1; k <= m; ++k)
            v = v * z - d[k];
        return v;
    };
    // The starting points must differ from each other and must not all be real, or the iteration
    // could not reach complex pairs. Powers of 0.4 + 0.9i (magnitude about 0.985) do both.
    std::vector<std::complex<double>> z(m);
    for (int i = 0; i < m; ++i)
        z[i] = std::pow(std::complex<double>(0.4, 0.9), i);
    for (int iteration = 0; iteration < 500; ++iteration) {
        double moved = 0;
        for (int i = 0; i < m; ++i) {
            std::complex<double> q = 1;
            for (int j = 0; j < m; ++j)
                if (j != i)
                    q *= z[i] - z[j];
            // Two estimates that coincide would divide by zero, so this one waits for the next
            // round.
            if (std::abs(q) == 0)
                continue;
            const std::complex<double> step = p(z[i]) / q;
            z[i] -= step;
            moved = std::max(moved, std::abs(step));
        }
        if (moved < 1e-12)
            break;
    }
    return z;
}

// Takes a copy because nth_element reorders it. With an even count it is the upper of the middle
// two: 500 and 520 give 520.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

Formants vowelFormants(const MonoAudio& audio)
{
    const MonoAudio low = resample(audio, analysisRate);
    std::vector<double> x(low.samples.begin(), low.samples.end());
    const double emphasis = std::exp(-2 * std::numbers::pi * 50.0 / analysisRate);
    // Runs from the end so that x[i - 1] is still the unfiltered sample; upwards it would become a
    // recursive filter.
    for (std::size_t i = x.size(); i-- > 1;)
        x[i] -= emphasis * x[i - 1];
    const auto frame = static_cast<std::size_t>(frameSeconds * analysisRate);
    const auto step = static_cast<std::size_t>(stepSeconds * analysisRate);
    if (x.size() < frame)
        return {};
    std::vector<double> window(frame);
    for (std::size_t i = 0; i < frame; ++i) {
        // Praat's Gaussian window: exp(-12 t^2) over t in -0.5..0.5, edges taken to 0.
        const double t = (static_cast<double>(i) + 0.5) / frame - 0.5;
        const double edge = std::exp(-12 * 0.25);
        window[i] = (std::exp(-12 * t * t) - edge) / (1 - edge);
    }
    struct Frame
    {
        double level;
        double f[3];
    };
    std::vector<Frame> frames;
    for (std::size_t at = 0; at + frame <= x.size(); at += step) {
        std::vector<double> w(frame);
        double energy = 0;
        for (std::size_t i = 0; i < frame; ++i) {
            w[i] = x[at + i] * window[i];
            energy += w[i] * w[i];
        }
        // The small addend keeps the logarithm finite: a silent frame reads -300 dB.
        Frame result{10 * std::log10(energy + 1e-30), {0, 0, 0}};
        std::vector<double> found;
        for (const auto& z : roots(burg(w, order))) {
            // Real coefficients give complex roots in conjugate pairs, so one of each pair is
            // enough; a real root is no resonance.
            if (z.imag() <= 0)
                continue;
            // A full turn is the sampling rate: an angle of pi / 2 is 2500 Hz.
            const double f = std::arg(z) * analysisRate / (2 * std::numbers::pi);
            if (f > 50 && f < analysisRate / 2.0 - 50)
                found.push_back(f);
        }
        std::sort(found.begin(), found.end());
        for (std::size_t i = 0; i < 3 && i < found.size(); ++i)
            result.f[i] = found[i];
        frames.push_back(result);
    }
    double loudest = -1e9;
    for (const Frame& f : frames)
        loudest = std::max(loudest, f.level);
    // These starting values leave first > last if no frame qualifies.
    std::size_t first = frames.size(), last = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].level >= loudest - steadyRangeDb) {
            first = std::min(first, i);
            last = i;
        }
    if (first > last)
        return {};
    const std::size_t span = last - first;
    std::vector<double> f1, f2, f3;
    // Integer arithmetic: first = 4 and last = 14 give span 10 and frames 7 to 11. A span of 0
    // still visits one frame.
    for (std::size_t i = first + span * 3 / 10; i <= first + span * 7 / 10; ++i) {
        // A missing formant is skipped, as its 0 would pull the median down.
        if (frames[i].f[0] > 0)
            f1.push_back(frames[i].f[0]);
        if (frames[i].f[1] > 0)
            f2.push_back(frames[i].f[1]);
        if (frames[i].f[2] > 0)
            f3.push_back(frames[i].f[2]);
    }
    return {median(f1), median(f2), median(f3)};
}

} // namespace ljudora::clips
