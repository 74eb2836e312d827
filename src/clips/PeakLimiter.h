#pragma once

#include "MonoAudio.h"

namespace ljudora::clips {

// Brings every true peak of the clip to at most ceilingDb (dBFS) by lowering the gain only
// around the samples that are too loud: a gain envelope that reaches each peak's own reduction
// and eases back to unity within a few milliseconds either side, so a microphone pop in a quiet
// take is tamed without making the whole take quieter. Returns the largest cut in dB (0 when
// nothing was over).
double limitTruePeaks(MonoAudio& clip, double ceilingDb);

} // namespace ljudora::clips
