#pragma once

#include "MonoAudio.h"

#include <vector>

namespace ljudora::clips {

// Voice pitch by normalised autocorrelation, frame by frame: a frame is voiced when its
// best lag between 1/400 s and 1/90 s repeats the signal with a correlation of at least 0.5
// and the frame is within 35 dB of the loudest one. Figures for measuring letter sounds.
struct PitchFrame
{
    double timeMs = 0; // the frame's centre
    double f0 = 0;     // Hz, 0 when unvoiced
};

// Frames of windowMs every stepMs.
std::vector<PitchFrame> pitchTrack(const MonoAudio& audio, double stepMs = 1.0,
                                   double windowMs = 24.0);

// The median f0 of the voiced frames; 0 when none is voiced.
double medianF0(const MonoAudio& audio);

// The interval between two pitches in semitones (positive when `f` is higher than `reference`).
double semitones(double f, double reference);

} // namespace ljudora::clips
