/*
 * Judges a finished clip in three steps. checkClip() takes the measurements, findings() holds them
 * against the limits in ClipCheck.h and ClipPipeline.h, and problems() turns each finding into an
 * English line. The limits are applied in findings() alone, so the wording and the figures cannot
 * disagree. Both lists are worked out anew from the fields at each call, and are empty for a clip
 * within the limits.
 */
#include "ClipCheck.h"

#include "ClipPipeline.h"
#include "Measure.h"

#include <cmath>
#include <cstdio>

namespace ljudora::clips {

namespace {

// Patterns with one conversion leave b unused, which snprintf permits. A line longer than 159
// characters would be cut, not overflow.
std::string format(const char* pattern, double a, double b = 0)
{
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}

} // namespace

ClipCheck checkClip(const MonoAudio& clip)
{
    ClipCheck check;
    check.loudness = loudness(clip);
    check.peakDb = samplePeakDb(clip.samples);
    // The same -45 dBFS threshold that edgeSilenceMinMs and edgeSilenceMaxMs are stated for;
    // changing it here alone would shift what those limits mean.
    const EdgeSilence edges = edgeSilence(clip, -45.0);
    check.leadingMs = edges.leadingMs;
    check.trailingMs = edges.trailingMs;
    check.fallMs = edgeShape(clip).fallMs;
    check.dcRatio = dcRatio(clip.samples);
    check.clippedRuns = clippedRuns(clip.samples);
    return check;
}

std::vector<ClipFinding> ClipCheck::findings() const
{
    using Kind = ClipFinding::Kind;
    std::vector<ClipFinding> found;
    // Silence has no finite loudness, and comparing it would add a "too quiet" with a meaningless
    // figure, so it is reported alone.
    if (!std::isfinite(loudness)) {
        found.push_back({Kind::Silent});
        return found;
    }
    // With a target of -20 and a tolerance of 1, -21.0 to -19.0 passes, both ends included; -21.3
    // is too quiet.
    if (loudness < targetLoudness - loudnessToleranceDb)
        found.push_back({Kind::TooQuiet, loudness});
    if (loudness > targetLoudness + loudnessToleranceDb)
        found.push_back({Kind::TooLoud, loudness});
    // Clipping hides a high peak: the two have one cause, so just the graver is listed.
    if (clippedRuns > 0)
        found.push_back({Kind::Clipped});
    else if (peakDb > peakCeilingDb)
        found.push_back({Kind::PeakTooHigh, peakDb});
    if (leadingMs < edgeSilenceMinMs)
        found.push_back({Kind::AbruptStart});
    // Too little silence and too steep a fall share one finding, so a clip with both gets a single
    // line. A tail of 5 ms still fails when the fall takes 2 ms.
    if (trailingMs < edgeSilenceMinMs || fallMs < fallMinMs)
        found.push_back({Kind::AbruptEnd});
    if (leadingMs > edgeSilenceMaxMs)
        found.push_back({Kind::SilenceBefore, leadingMs});
    if (trailingMs > edgeSilenceMaxMs)
        found.push_back({Kind::SilenceAfter, trailingMs});
    if (dcRatio > dcRatioMax)
        found.push_back({Kind::DcOffset, dcRatio});
    return found;
}

std::vector<std::string> ClipCheck::problems() const
{
    using Kind = ClipFinding::Kind;
    std::vector<std::string> lines;
    for (const ClipFinding& f : findings()) {
        // There is no default case: a new Kind needs its own case here, or its finding yields no
        // line.
        switch (f.kind) {
        case Kind::Silent:
            lines.push_back("silent");
            break;
        case Kind::TooQuiet:
            lines.push_back(format("too quiet (%.1f, the set %.0f)", f.value, targetLoudness));
            break;
        case Kind::TooLoud:
            lines.push_back(format("too loud (%.1f, the set %.0f)", f.value, targetLoudness));
            break;
        case Kind::Clipped:
            lines.push_back("clipped");
            break;
        case Kind::PeakTooHigh:
            lines.push_back(format("peaks at %.1f dBFS, above %.0f dBFS", f.value, peakCeilingDb));
            break;
        case Kind::AbruptStart:
            lines.push_back("starts abruptly, without silence");
            break;
        case Kind::AbruptEnd:
            lines.push_back("ends abruptly, without a fade");
            break;
        case Kind::SilenceBefore:
            lines.push_back(format("%.0f ms of silence before the sound", f.value));
            break;
        case Kind::SilenceAfter:
            lines.push_back(format("%.0f ms of silence after the sound", f.value));
            break;
        case Kind::DcOffset:
            lines.push_back(format("DC offset (%.2f of its level)", f.value));
            break;
        }
    }
    return lines;
}

} // namespace ljudora::clips
