/*
 * Averages the channels of interleaved audio into one, frame by frame.
 */
#include "MonoAudio.h"

#include "ClipError.h"

namespace ljudora::clips {

MonoAudio mixToMono(std::span<const float> interleaved, int channels, int rate)
{
    // Must come first, as the channel count is a divisor below.
    if (channels < 1 || rate < 1)
        throw ClipError(ClipError::Kind::NoAudio, "no audio channels in the recording");
    MonoAudio mono;
    mono.rate = rate;
    // Rounds down, so an incomplete last frame is dropped: 7 stereo values make 3 frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    mono.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[i * channels + c];
        mono.samples[i] = static_cast<float>(sum / channels);
    }
    return mono;
}

} // namespace ljudora::clips
