#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace ljudora::clips {

// The rate of every finished clip (and of the player's output).
inline constexpr int clipRate = 44100;

// One channel of float samples, nominally -1..1, at `rate` samples a second.
struct MonoAudio
{
    int rate = clipRate;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Mixes interleaved frames of `channels` channels down to one (the mean of the channels), as a
// capture stream or a multi-channel file delivers them. Throws ClipError(NoAudio) if
// channels < 1 or rate < 1.
MonoAudio mixToMono(std::span<const float> interleaved, int channels, int rate);

} // namespace ljudora::clips
