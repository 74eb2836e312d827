#pragma once

#include "MonoAudio.h"

namespace ljudora::clips {

// Where a stop is released and how much voice follows: a stop taught for sounding out is a
// burst (with aspiration for p t k, prevoicing before it for b d g), not a syllable.
struct StopTiming
{
    double releaseMs = -1;            // start of the burst; -1 when none is found
    double voicedAfterReleaseMs = 0;  // voiced time after the release (a vowel, if long)
    double voicedBeforeReleaseMs = 0; // prevoicing
};

// A stop that starts unvoiced (p t k) is released where its sound starts, the first
// millisecond within 40 dB of the loudest 10 ms; one voiced within 20 ms of its start (b d g)
// where its level then rises most, 10 ms against the 10 ms before. Voicing is pitchTrack()'s,
// in 1 ms frames.
StopTiming stopTiming(const MonoAudio& audio);

// The release alone (ms from the start), as above; -1 when there is none.
double releaseMs(const MonoAudio& audio);

} // namespace ljudora::clips
