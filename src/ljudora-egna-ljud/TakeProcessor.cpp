/*
 * Turns recorded samples or a sound file into a finished MP3 clip, with the same processing and
 * encoding for both.
 */
#include "TakeProcessor.h"

#include "AudioFile.h"
#include "ClipError.h"
#include "ClipPipeline.h"
#include "FileDamage.h"
#include "MonoAudio.h"
#include "Mp3Encoder.h"

#include <QFile>

namespace ljudora {

ProcessedTake processTake(std::span<const float> mono, int rate, bool pause)
{
    clips::ClipSettings settings;
    settings.pause = pause;
    // The samples are already mono, so one channel is given; the call packs them with their rate
    // for processClip().
    const clips::MonoAudio clip = clips::processClip(clips::mixToMono(mono, 1, rate), settings);
    return {clips::encodeMp3(clip), clip.seconds()};
}

ProcessedTake processFile(const QString& file, bool pause)
{
    const std::string path = QFile::encodeName(file).toStdString();
    // Checked before decoding, so that a cut-off file is refused instead of becoming a shorter
    // clip.
    if (clips::isTruncated(path))
        throw clips::ClipError(clips::ClipError::Kind::Truncated, "ends early");
    clips::ClipSettings settings;
    settings.pause = pause;
    const clips::MonoAudio clip =
        clips::processClip(clips::readAudioFile(path, clips::maxInputSeconds), settings);
    return {clips::encodeMp3(clip), clip.seconds()};
}

} // namespace ljudora
