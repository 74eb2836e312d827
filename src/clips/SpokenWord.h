#pragma once

#include "MonoAudio.h"

#include <memory>
#include <string>

namespace ljudora::clips {

// `text` (UTF-8) read as Swedish speech by libespeak-ng, in this process, and made a clip as a
// letter sound is (processClip(): trimmed, faded, at the letters' loudness), at clipRate. The
// texts read last are kept, so a word said again costs nothing. Throws ClipError: no Swedish
// voice, or speech that is no clip (silent, longer than a clip may be). Thread-safe.
std::shared_ptr<const MonoAudio> spokenWord(const std::string& text);

} // namespace ljudora::clips
