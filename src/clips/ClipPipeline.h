#pragma once

#include "MonoAudio.h"

namespace ljudora::clips {

// The shipped set's loudness (see loudness() in Measure.h) and decoded peak ceiling. Every
// clip, shipped, imported or recorded, is matched to these.
inline constexpr double targetLoudness = -20.0; // LUFS-like
inline constexpr double peakCeilingDb = -1.0;   // dBFS, after MP3 decoding

// A recording longer than this is refused: a clip is one letter sound.
inline constexpr double maxInputSeconds = 10.0;
// A recording whose loudest 10 ms frame is below this (dBFS RMS) is taken as silent.
inline constexpr double silenceDb = -50.0;
// Less sound than this, once trimmed, is no letter sound (a click, a cut-off file).
inline constexpr double minSoundSeconds = 0.02;
// A sample beyond this magnitude (+18 dBFS) is damage, not sound.
inline constexpr double damagedSampleLevel = 8.0;

// How one recording becomes a clip. The defaults are what import and the recorder use; the
// letter-sound table overrides some per row.
struct ClipSettings
{
    double highPassHz = 60.0;  // DC and rumble
    double trimRangeDb = 40.0; // silence: frames this far below the loudest one
    double trimKeepMs = 0.0;   // margin kept before the first and after the last sound
    double skipMs = 0.0;       // cut from the start after trimming (a synthesiser's onset)
    double holdSeconds = 0.0;  // held sounds: lengthened to this (holdTo() in Shaping.h)
    double maxSeconds = 0.0;   // length cap after trimming (stops); 0: none
    double afterReleaseMs = 0; // stops: keep this much after the release (StopTiming.h); 0: all
    double fadeInMs = 5.0;     // raised cosine
    double fadeOutMs = 30.0;   // raised cosine
    double padMs = 5.0;        // zeros before and after, room for the MP3 coder's pre-echo
    double target = targetLoudness;
    double ceilingDb = peakCeilingDb;
    // A pause's clip: a silent recording is taken as the silence it is, at its own length.
    bool pause = false;
};

// What processClip() did beyond the usual, for the caller to tell.
struct ClipNotes
{
    double peaksLimitedDb = 0; // the deepest cut of the true-peak limiter (a pop tamed)
};

// The one pipeline every clip goes through: refuse (ClipError: NoAudio, BadSamples, Silent,
// Clipped, TooLong over maxInputSeconds, TooShort), resample to clipRate (libsoxr), remove DC,
// trim silence, skip an onset, cap the length (and a stop after its release), fade both ends,
// pad, scale to `target` loudness, and bring the true peaks that this puts above the ceiling
// (less a margin for the MP3 coder) down with a limiter around them alone. The result is ready
// for encodeMp3().
MonoAudio processClip(const MonoAudio& recording, const ClipSettings& settings = {},
                      ClipNotes* notes = nullptr);

} // namespace ljudora::clips
