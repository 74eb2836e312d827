#include "ClipPipeline.h"

#include "ClipError.h"
#include "Measure.h"
#include "Resample.h"
#include "Shaping.h"
#include "StopTiming.h"

#include <algorithm>
#include <cmath>

namespace ljudora::clips {

namespace {

// The MP3 coder adds noise that can lift a peak by a few tenths of a dB; the ceiling holds for
// the decoded clip.
constexpr double coderMarginDb = 0.7;

void refuse(const MonoAudio& recording)
{
    if (recording.samples.empty() || recording.rate < 1)
        throw ClipError(ClipError::Kind::NoAudio, "no audio in the recording");
    if (recording.seconds() > maxInputSeconds)
        throw ClipError(ClipError::Kind::TooLong, "too long for a letter sound (over 10 s)");
    if (clippedRuns(recording.samples) > 0)
        throw ClipError(ClipError::Kind::Clipped, "clipped: recorded too loud, record it again "
                                                  "further from the microphone");
    if (!(loudestFrameDb(recording) >= silenceDb))
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
}

} // namespace

MonoAudio processClip(const MonoAudio& recording, const ClipSettings& settings)
{
    refuse(recording);
    MonoAudio clip = resample(recording, clipRate);
    removeDc(clip, settings.highPassHz);
    trimSilence(clip, settings.trimRangeDb, settings.trimKeepMs);
    if (clip.samples.empty())
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
    skipStart(clip, settings.skipMs);
    if (settings.holdSeconds > 0)
        holdTo(clip, settings.holdSeconds);
    capLength(clip, settings.maxSeconds);
    if (settings.afterReleaseMs > 0) {
        const double release = releaseMs(clip);
        if (release >= 0)
            capLength(clip, (release + settings.afterReleaseMs) / 1000);
    }
    applyFades(clip, settings.fadeInMs, settings.fadeOutMs);
    pad(clip, settings.padMs, settings.padMs);

    const double measured = loudness(clip);
    if (!std::isfinite(measured))
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
    const double wantedDb = settings.target - measured;
    const double roomDb = settings.ceilingDb - coderMarginDb - truePeakDb(clip);
    const double gain = std::pow(10.0, std::min(wantedDb, roomDb) / 20);
    for (float& s : clip.samples)
        s = static_cast<float>(s * gain);
    return clip;
}

} // namespace ljudora::clips
