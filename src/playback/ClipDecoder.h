#pragma once

#include "Clip.h"

#include <memory>

namespace ljudora {

// Decodes one MP3 file, read from an open descriptor, into the player's single format:
// gapless (the encoder delay and padding named in the LAME tag are trimmed), mixed down to
// mono and resampled to outputRate. Throws Error with a short reason when the file is no
// playable MP3.
class ClipDecoder
{
public:
    // Clips are letter sounds; anything far longer is refused instead of decoded.
    static constexpr long long maxFileBytes = 4ll * 1024 * 1024;
    static constexpr double maxSeconds = 30.0;

    static std::shared_ptr<const ClipAudio> decode(int fd);
};

} // namespace ljudora
