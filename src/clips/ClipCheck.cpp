#include "ClipCheck.h"

#include "ClipPipeline.h"
#include "Measure.h"

#include <cmath>
#include <cstdio>

namespace ljudora::clips {

namespace {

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
    const EdgeSilence edges = edgeSilence(clip, -45.0);
    check.leadingMs = edges.leadingMs;
    check.trailingMs = edges.trailingMs;
    check.fallMs = edgeShape(clip).fallMs;
    check.dcRatio = dcRatio(clip.samples);
    check.clippedRuns = clippedRuns(clip.samples);
    return check;
}

std::vector<std::string> ClipCheck::problems() const
{
    std::vector<std::string> found;
    if (!std::isfinite(loudness)) {
        found.push_back("silent");
        return found;
    }
    if (loudness < targetLoudness - loudnessToleranceDb)
        found.push_back(format("too quiet (%.1f, the set %.0f)", loudness, targetLoudness));
    if (loudness > targetLoudness + loudnessToleranceDb)
        found.push_back(format("too loud (%.1f, the set %.0f)", loudness, targetLoudness));
    if (clippedRuns > 0)
        found.push_back("clipped");
    else if (peakDb > peakCeilingDb)
        found.push_back(format("peaks at %.1f dBFS, above %.0f dBFS", peakDb, peakCeilingDb));
    if (leadingMs < edgeSilenceMinMs)
        found.push_back("starts abruptly, without silence");
    if (trailingMs < edgeSilenceMinMs || fallMs < fallMinMs)
        found.push_back("ends abruptly, without a fade");
    if (leadingMs > edgeSilenceMaxMs)
        found.push_back(format("%.0f ms of silence before the sound", leadingMs));
    if (trailingMs > edgeSilenceMaxMs)
        found.push_back(format("%.0f ms of silence after the sound", trailingMs));
    if (dcRatio > dcRatioMax)
        found.push_back(format("DC offset (%.2f of its level)", dcRatio));
    return found;
}

} // namespace ljudora::clips
