#pragma once

#include <QString>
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
// then MP3 with its gapless tag; `pause` for the pause's key, whose clip may be silence. Throws
// clips::ClipError (silent, clipped, no audio...).
ProcessedTake processTake(std::span<const float> mono, int rate, bool pause);

// A sound file processed as `ljudora-clips import` processes it (the same bytes); `pause` for
// the pause's key, whose clip may be silence. Throws clips::ClipError, Truncated for a file
// that ends before its header says.
ProcessedTake processFile(const QString& file, bool pause);

} // namespace ljudora
