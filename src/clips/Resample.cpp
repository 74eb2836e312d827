#include "Resample.h"

#include "ClipError.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <soxr.h>
#include <string>

namespace ljudora::clips {

namespace {

std::vector<float> resampleWhole(std::span<const float> in, int fromRate, int toRate,
                                 std::size_t outCount)
{
    std::vector<float> out(outCount);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // One thread: the same input gives the same samples, and clips are short.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    std::size_t done = 0;
    const soxr_error_t error = soxr_oneshot(fromRate, toRate, 1, in.data(), in.size(), nullptr,
                                            out.data(), out.size(), &done, &io, &quality, &runtime);
    if (error)
        throw ClipError(ClipError::Kind::Unreadable, std::string("resampling failed: ") + error);
    // soxr may hold back the last sample or so; the length stays the exact ratio.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::min(done, outCount)), out.end(), 0.0f);
    return out;
}

} // namespace

std::vector<float> resample(std::span<const float> in, int fromRate, int toRate)
{
    if (fromRate == toRate || in.empty())
        return {in.begin(), in.end()};
    const auto outCount =
        static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) * toRate / fromRate));
    // A band-limited filter rings where a signal starts or stops mid-waveform, and a clip cut
    // from a longer recording does. Extend both ends by odd reflection (value and slope carry
    // on), resample, and cut the extension off again. Its length is a whole number of
    // rate-ratio periods, so the cut falls exactly on an output sample.
    const std::size_t period = static_cast<std::size_t>(fromRate / std::gcd(fromRate, toRate));
    const std::size_t wanted = (static_cast<std::size_t>(fromRate) / 100 + period - 1) / period;
    const std::size_t periods = std::min(wanted, (in.size() - 1) / period);
    const std::size_t extension = periods * period;
    if (extension == 0)
        return resampleWhole(in, fromRate, toRate, outCount);

    std::vector<float> extended;
    extended.reserve(in.size() + 2 * extension);
    for (std::size_t i = extension; i > 0; --i)
        extended.push_back(2 * in.front() - in[i]);
    extended.insert(extended.end(), in.begin(), in.end());
    for (std::size_t i = 1; i <= extension; ++i)
        extended.push_back(2 * in.back() - in[in.size() - 1 - i]);
    const std::size_t skip =
        periods * static_cast<std::size_t>(toRate / std::gcd(fromRate, toRate));
    const std::vector<float> out =
        resampleWhole(extended, fromRate, toRate, skip + outCount + skip);
    return {out.begin() + static_cast<std::ptrdiff_t>(skip),
            out.begin() + static_cast<std::ptrdiff_t>(skip + outCount)};
}

MonoAudio resample(const MonoAudio& in, int toRate)
{
    return {toRate, resample(in.samples, in.rate, toRate)};
}

} // namespace ljudora::clips
