#pragma once

#include "MonoAudio.h"

#include <filesystem>

namespace ljudora::clips {

// Reads any recording libsndfile reads (WAV, FLAC, Ogg Vorbis/Opus, MP3, AIFF, ...), at its
// own rate, mixed down to mono. Throws ClipError: Unreadable (cannot open, not a sound file),
// NoAudio (no samples), TooLong (more than maxSeconds; the file is not read further).
MonoAudio readAudioFile(const std::filesystem::path& file, double maxSeconds = 60.0);

} // namespace ljudora::clips
