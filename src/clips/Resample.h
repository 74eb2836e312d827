#pragma once

#include "MonoAudio.h"

#include <span>
#include <vector>

namespace ljudora::clips {

// Band-limited resampling by libsoxr (high quality, linear phase), whole signal at once: the
// result has round(in.size() * toRate / fromRate) samples and is aligned with the input (no
// added delay). Returns the input unchanged when the rates are equal.
std::vector<float> resample(std::span<const float> in, int fromRate, int toRate);
MonoAudio resample(const MonoAudio& in, int toRate);

} // namespace ljudora::clips
