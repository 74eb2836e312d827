#pragma once

#include "MonoAudio.h"

#include <chrono>
#include <filesystem>
#include <span>
#include <vector>

namespace ljudora::clips {

// Encodes a clip (mono, clipRate) as a constant-bit-rate MPEG-1 Layer III file with the
// Xing/LAME tag in its first frame: the tag names the encoder delay and padding, so a gapless
// decoder (libmpg123 with MPG123_GAPLESS, as the player uses) returns exactly the input's
// samples and clips join sample for sample. No ID3 tag, no ReplayGain, no dither, no dates:
// the same samples give the same bytes. Throws ClipError(EncodeFailed).
std::vector<unsigned char> encodeMp3(const MonoAudio& clip, int kbps = 128);

// Writes bytes to `target` atomically: a temporary file in the same folder, flushed to disk,
// then renamed over the target; on failure nothing is left behind. Throws
// ClipError(WriteFailed).
void writeFileAtomically(const std::filesystem::path& target, std::span<const unsigned char> bytes);

// Removes what an interrupted writeFileAtomically() left in a folder: its temporary files
// (.NAME.XXXXXX) older than `age`, so that one being written at this moment is left alone.
// Returns how many were removed; a folder that cannot be read removes none.
int removeStrayTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds age = std::chrono::seconds(60));

// encodeMp3() + writeFileAtomically().
void writeClip(const std::filesystem::path& target, const MonoAudio& clip);

} // namespace ljudora::clips
