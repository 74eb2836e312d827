#pragma once

#include "MonoAudio.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ljudora::clips {

// How far a clip may stray from the shipped set before a check calls it out.
inline constexpr double loudnessToleranceDb = 1.0; // from targetLoudness
inline constexpr double edgeSilenceMinMs = 3.0;    // below -45 dBFS at each end
inline constexpr double edgeSilenceMaxMs = 100.0;  // more is a pause before or after the sound
inline constexpr double fallMinMs = 2.5;           // -10 to -40 dB at the end
inline constexpr double dcRatioMax = 0.05;

// One way a clip differs from the set, with its figures, for a caller to word in its language.
struct ClipFinding
{
    enum class Kind
    {
        Silent,
        TooQuiet, // value: its loudness
        TooLoud,  // value: its loudness
        Clipped,
        PeakTooHigh, // value: its peak, dBFS
        AbruptStart,
        AbruptEnd,
        SilenceBefore, // value: ms
        SilenceAfter,  // value: ms
        DcOffset,      // value: the share of DC
    };
    Kind kind;
    double value = 0;
};

// One clip measured as the player hears it (decode it with the player's decoder first), against
// the shipped set: what `ljudora-clips check` reports.
struct ClipCheck
{
    double loudness = 0;   // see loudness(); the set's clips sit at targetLoudness
    double peakDb = 0;     // sample peak
    double leadingMs = 0;  // below -45 dBFS before the sound
    double trailingMs = 0; // and after it
    double fallMs = 0;
    double dcRatio = 0;
    std::size_t clippedRuns = 0;

    // One plain English line per way the clip differs from the set ("too quiet (-26.1, the set
    // -20)", "clipped", ...); empty when it sounds like one of the set.
    std::vector<std::string> problems() const;
    // The same, as kinds and figures.
    std::vector<ClipFinding> findings() const;
};

ClipCheck checkClip(const MonoAudio& clip);

} // namespace ljudora::clips
