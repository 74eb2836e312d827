#pragma once

#include "MonoAudio.h"

#include <cstddef>
#include <span>

namespace ljudora::clips {

// Loudness in LUFS-like dB: BS.1770 K-weighting (libebur128's filter), ungated mean square over
// the 10 ms frames that lie within 30 dB of the loudest frame. libebur128's own gated
// loudness needs 400 ms blocks, longer than most letter sounds (it reports nothing for a
// 0.1 s stop and a few blocks for a vowel), so we read its K-weighted level over a 10 ms
// window, frame by frame, and gate relative to the loudest frame ourselves; the frames of
// silence around a sound then do not lower its figure. -inf for silence.
double loudness(const MonoAudio& audio);

// Largest absolute sample, in dBFS (-inf for silence).
double samplePeakDb(std::span<const float> samples);
// Peak between the samples as well (libebur128's 4x oversampled true peak), in dBFS.
double truePeakDb(const MonoAudio& audio);

// RMS of the loudest 10 ms frame, in dBFS.
double loudestFrameDb(const MonoAudio& audio);

// Time before the first and after the last sample whose magnitude reaches thresholdDb (dBFS).
// Both are the whole length for a clip that never reaches it.
struct EdgeSilence
{
    double leadingMs = 0;
    double trailingMs = 0;
};
EdgeSilence edgeSilence(const MonoAudio& audio, double thresholdDb = -45.0);

// How an end of a clip moves: the time the level takes from 40 to 10 dB below the local level
// at the start (rise) and from 10 to 40 dB below it at the end (fall). The level is a peak
// envelope over windowMs; the local level its highest value within 50 ms of that end. A step
// (an abrupt start or cut) measures about 0 ms.
struct EdgeShape
{
    double riseMs = 0;
    double fallMs = 0;
};
EdgeShape edgeShape(const MonoAudio& audio, double windowMs = 5.0);

// Runs of at least 3 consecutive samples at or above 0.99 of full scale: a converter or a file
// that hit its limit. One sample at full scale (a normalised file) is not clipping.
std::size_t clippedRuns(std::span<const float> samples);

// |mean| / RMS: the share of DC in a sound (0 for none).
double dcRatio(std::span<const float> samples);

// The range in dB of the 10 ms frame levels (RMS) with `skipMs` left out at each end: how
// steady a held sound is. 0 when nothing is left.
double frameLevelRangeDb(const MonoAudio& audio, double skipMs = 30.0);

} // namespace ljudora::clips

namespace ljudora::clips {

// The deepest dip of a held sound: over the 20 ms frame levels (RMS, 5 ms apart; shorter
// frames of a fricative's noise dip by chance) with `skipMs`
// left out at each end, how far a frame lies below the lower of the loudest frames before and
// after it, in dB. Segments joined end to end without a smooth join show up here.
double deepestDipDb(const MonoAudio& audio, double skipMs = 30.0);

} // namespace ljudora::clips
