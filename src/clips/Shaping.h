#pragma once

#include "MonoAudio.h"

namespace ljudora::clips {

// The single steps of the clip pipeline, in the order processClip() applies them. They are
// public for tests and measurements; programs use processClip().

// Removes DC and rumble: a 2nd-order Butterworth high-pass at cutoffHz, run forwards and then
// backwards so it adds no phase shift (and no delay) to the sound.
void removeDc(MonoAudio& audio, double cutoffHz = 60.0);

// Cuts leading and trailing silence: everything before the first and after the last 5 ms frame
// whose RMS is within `rangeDb` of the loudest frame, but for `keepMs` of margin kept on each
// side.
void trimSilence(MonoAudio& audio, double rangeDb = 40.0, double keepMs = 5.0);

// Drops the first skipMs (all of a shorter clip).
void skipStart(MonoAudio& audio, double skipMs);

// Lengthens a held sound to `seconds`: its middle half is repeated between its start and its
// end, each join an equal-power crossfade of crossfadeMs. Noise (h, f) keeps its level through
// such a join where a synthesiser's repeated segments dip. A clip already that long, or too
// short to have a middle, is left as it is.
void holdTo(MonoAudio& audio, double seconds, double crossfadeMs = 20.0);

// Keeps at most maxSeconds (from the start); 0 keeps everything.
void capLength(MonoAudio& audio, double maxSeconds);

// Raised-cosine (Hann half-window) fade in over fadeInMs and out over fadeOutMs, each at
// most half the clip.
void applyFades(MonoAudio& audio, double fadeInMs, double fadeOutMs);

// Adds zeros: leadMs before and trailMs after.
void pad(MonoAudio& audio, double leadMs, double trailMs);

} // namespace ljudora::clips
