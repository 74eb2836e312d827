#pragma once

#include <filesystem>

namespace ljudora::clips {

// Whether a WAV or MP3 file ends before its own structure says it does: a WAV whose data chunk
// runs past the end of the file, an MP3 whose last frame is cut off or that is shorter than its
// Xing/Info tag's byte count. A decoder reads such a file without complaint, shortened; the
// teacher should hear that it was damaged. Other formats, and files that cannot be read, are not
// judged here (false).
bool isTruncated(const std::filesystem::path& file);

} // namespace ljudora::clips
