#pragma once

#include "MonoAudio.h"

namespace ljudora::clips {

// The first three formants of a vowel, as a phonetician measures them: the clip resampled to
// 10 kHz (formants up to 5 kHz, as for a man's voice), pre-emphasised from 50 Hz, 5 formants
// per 50 ms Gaussian frame by Burg's LPC every 5 ms, and the median of each formant over the
// middle 40 % of the part within 15 dB of the loudest frame (the steady vowel). 0 for none.
struct Formants
{
    double f1 = 0, f2 = 0, f3 = 0; // Hz
};
Formants vowelFormants(const MonoAudio& audio);

} // namespace ljudora::clips
