/*
 * Turns a raw recording into a clip of set loudness, by way of one working buffer that each step
 * changes in place. refuse() first turns away input no later step could mend, and a silent pause
 * leaves early as pure zeros. The rest is resampled, cut to its sound, shaped at the edges, and
 * last scaled and limited. The order matters: cuts come before fades, fades before padding, and
 * loudness is measured on the finished shape.
 */
#include "ClipPipeline.h"

#include "ClipError.h"
#include "Measure.h"
#include "PeakLimiter.h"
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

bool isSilent(const MonoAudio& recording)
{
    // Written as a negated >= so that a level that is not a number counts as silent too.
    return !(loudestFrameDb(recording) >= silenceDb);
}

void refuse(const MonoAudio& recording, const ClipSettings& settings)
{
    if (recording.samples.empty() || recording.rate < 1)
        throw ClipError(ClipError::Kind::NoAudio, "no audio in the recording");
    const auto damaged =
        std::count_if(recording.samples.begin(), recording.samples.end(),
                      [](float s) { return !(std::abs(s) <= damagedSampleLevel); });
    if (damaged > 0)
        throw ClipError(ClipError::Kind::BadSamples,
                        std::to_string(damaged) +
                            " samples are not numbers or far beyond full scale: damaged");
    if (recording.seconds() > maxInputSeconds)
        throw ClipError(ClipError::Kind::TooLong, "too long for a letter sound (over 10 s)");
    if (clippedRuns(recording.samples) > 0)
        throw ClipError(ClipError::Kind::Clipped, "clipped: recorded too loud, record it again "
                                                  "further from the microphone");
    if (recording.seconds() < minSoundSeconds)
        throw ClipError(ClipError::Kind::TooShort, "too short for a letter sound");
    // A pause is excused from this test alone: the limits on damage, clipping and length above
    // still hold for it.
    if (isSilent(recording) && !settings.pause)
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
}

// A pause recorded as silence: the clip is that silence, at the recording's length.
MonoAudio silentPause(const MonoAudio& recording, const ClipSettings& settings)
{
    // A cap of 0 means none, so it must not reach std::min, which would make the clip empty.
    const double seconds = settings.maxSeconds > 0
                               ? std::min(recording.seconds(), settings.maxSeconds)
                               : recording.seconds();
    MonoAudio clip;
    clip.rate = clipRate;
    clip.samples.assign(static_cast<std::size_t>(std::lround(seconds * clipRate)), 0.0f);
    return clip;
}

} // namespace

MonoAudio processClip(const MonoAudio& recording, const ClipSettings& settings, ClipNotes* notes)
{
    refuse(recording, settings);
    // Has to come before trimming and measuring, where a silent recording ends in a Silent error.
    if (settings.pause && isSilent(recording))
        return silentPause(recording, settings);
    MonoAudio clip = resample(recording, clipRate);
    removeDc(clip, settings.highPassHz);
    trimSilence(clip, settings.trimRangeDb, settings.trimKeepMs);
    if (clip.samples.empty())
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
    // Follows the trim, so that skipMs counts from where the sound begins and not from the start
    // of the recording.
    skipStart(clip, settings.skipMs);
    if (settings.holdSeconds > 0)
        holdTo(clip, settings.holdSeconds);
    // refuse() saw the untrimmed length: half a second holding a 15 ms click passes there and
    // stops here, below 20 ms.
    if (clip.seconds() < minSoundSeconds)
        throw ClipError(ClipError::Kind::TooShort, "too short for a letter sound");
    capLength(clip, settings.maxSeconds);
    if (settings.afterReleaseMs > 0) {
        const double release = releaseMs(clip);
        // A negative release means none was found, and the length stays. A release at 80 ms with
        // 60 ms kept after it caps the clip at 0.14 s.
        if (release >= 0)
            capLength(clip, (release + settings.afterReleaseMs) / 1000);
    }
    // After the caps, so the fade-out falls on the final end instead of being cut off with it.
    applyFades(clip, settings.fadeInMs, settings.fadeOutMs);
    pad(clip, settings.padMs, settings.padMs);

    const double measured = loudness(clip);
    if (!std::isfinite(measured))
        throw ClipError(ClipError::Kind::Silent, "silent: no sound in the recording");
    // A peak the limiter takes down (a pop) counted in the loudness measured with it: measure
    // again without it, and again, until the level holds.
    double level = measured;
    double limited = 0;
    for (int pass = 0; pass < 4 && std::abs(settings.target - level) > 0.1; ++pass) {
        // The gain is an amplitude ratio: from -26 to -20 is 6 dB, 10^(6/20), or about 2.
        const double gain = std::pow(10.0, (settings.target - level) / 20);
        for (float& s : clip.samples)
            s = static_cast<float>(s * gain);
        // Limits to -1.7 dBFS by default, -1.0 less the coder's 0.7. Each pass limits afresh, and
        // the deepest single cut is kept for the notes.
        limited = std::max(limited, limitTruePeaks(clip, settings.ceilingDb - coderMarginDb));
        level = loudness(clip);
    }
    if (notes)
        notes->peaksLimitedDb = limited;
    return clip;
}

} // namespace ljudora::clips
