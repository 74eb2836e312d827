#include "TakeProcessor.h"

#include "ClipPipeline.h"
#include "MonoAudio.h"
#include "Mp3Encoder.h"

namespace ljudora {

ProcessedTake processTake(std::span<const float> mono, int rate)
{
    const clips::MonoAudio clip = clips::processClip(clips::mixToMono(mono, 1, rate));
    return {clips::encodeMp3(clip), clip.seconds()};
}

} // namespace ljudora
