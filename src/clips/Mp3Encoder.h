#pragma once

#include "MonoAudio.h"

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

// encodeMp3() + writeFileAtomically().
void writeClip(const std::filesystem::path& target, const MonoAudio& clip);

} // namespace ljudora::clips
