#pragma once

#include <span>
#include <vector>

namespace ljudora {

// A take made into a clip, ready to be heard and kept: the MP3 file's bytes.
struct ProcessedTake
{
    std::vector<unsigned char> mp3;
    double seconds = 0; // of the finished clip
};

// Processes a take exactly as `ljudora-clips import` processes a file: the one clip pipeline,
// then MP3 with its gapless tag. Throws clips::ClipError (silent, clipped, no audio...).
ProcessedTake processTake(std::span<const float> mono, int rate);

} // namespace ljudora
