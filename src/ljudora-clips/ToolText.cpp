/*
 * Puts figures, ClipError kinds and ClipFinding kinds into words in the interface language. The
 * limits named in the texts come from the clip pipeline's constants and pass through number(), so
 * a changed limit shows in the text by itself, with the right decimal sign. Neither switch has a
 * default, so a compiler that warns about unhandled enum values points at a new kind that has no
 * words yet.
 */
#include "ToolText.h"

#include "ClipPipeline.h"
#include "UiLanguage.h"

#include <QLocale>
#include <cmath>

namespace ljudora {

QString ToolText::number(double value, int decimals)
{
    // English takes the C locale, with its decimal point; another language takes the locale of its
    // own code.
    const QLocale locale =
        uiLanguage() == QLatin1String("en") ? QLocale::c() : QLocale(uiLanguage());
    // Without this, a locale that groups digits could split 1200 with a space or a sign.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The 'f' format keeps the number of decimals fixed: -20 with one decimal is "-20.0" in
    // English.
    return plain.toString(value, 'f', decimals);
}

QString ToolText::refusal(const clips::ClipError& error)
{
    using Kind = clips::ClipError::Kind;
    switch (error.kind()) {
    case Kind::Unreadable:
        return tr("not a sound file this program reads (WAV, FLAC, Ogg or MP3), or a damaged one");
    case Kind::NoAudio:
        return tr("no sound in the file");
    case Kind::Silent:
        return tr("silent: nothing was heard; record it again closer to the microphone");
    case Kind::Clipped:
        return tr("clipped: recorded too loud; record it again further from the microphone");
    case Kind::TooLong:
        return tr("too long for a letter sound: at most %1 s")
            .arg(number(clips::maxInputSeconds, 0));
    // The limit is kept in seconds and shown in milliseconds: 0.05 would read as 50.
    case Kind::TooShort:
        return tr("too short for a letter sound: at least %1 ms of sound")
            .arg(number(clips::minSoundSeconds * 1000, 0));
    case Kind::BadSamples:
        return tr("damaged: it holds samples that are not numbers or far beyond full scale; "
                  "save it again from the sound editor or record it again");
    case Kind::Truncated:
        return tr("damaged: the file ends before its sound does; record it again, or take it "
                  "as it is with --accept-damaged");
    case Kind::EncodeFailed:
        return tr("could not be made an MP3 clip");
    case Kind::WriteFailed:
        return tr("could not be saved: the clip folder cannot be written");
    }
    // Reached only by a kind without a case above; the error's own text is then shown,
    // untranslated.
    return QString::fromLocal8Bit(error.what());
}

QString ToolText::finding(const clips::ClipFinding& f)
{
    using Kind = clips::ClipFinding::Kind;
    // The unit of f.value depends on the kind: a loudness for TooQuiet and TooLoud, dBFS for
    // PeakTooHigh, milliseconds for the two silences and a share of the level for DcOffset. The
    // decimals follow from that, from 0 for milliseconds to 2 for the share.
    switch (f.kind) {
    case Kind::Silent:
        return tr("silent: record it again closer to the microphone");
    case Kind::TooQuiet:
        return tr("too quiet (%1, the others %2): import the recording again with "
                  "ljudora-clips import, or record it closer to the microphone")
            .arg(number(f.value, 1), number(clips::targetLoudness, 0));
    case Kind::TooLoud:
        return tr("too loud (%1, the others %2): import the recording again with "
                  "ljudora-clips import")
            .arg(number(f.value, 1), number(clips::targetLoudness, 0));
    case Kind::Clipped:
        return tr("clipped: record it again further from the microphone");
    case Kind::PeakTooHigh:
        return tr("peaks at %1 dBFS, above %2 dBFS: import the recording again")
            .arg(number(f.value, 1), number(clips::peakCeilingDb, 0));
    case Kind::AbruptStart:
        return tr("starts abruptly: import the recording again, or record it with a moment of "
                  "silence first");
    case Kind::AbruptEnd:
        return tr("ends abruptly: import the recording again, or let the sound die away before "
                  "you stop");
    case Kind::SilenceBefore:
        return tr("%1 ms of silence before the sound: import the recording again to trim it")
            .arg(number(f.value, 0));
    case Kind::SilenceAfter:
        return tr("%1 ms of silence after the sound: import the recording again to trim it")
            .arg(number(f.value, 0));
    case Kind::DcOffset:
        return tr("DC offset (%1 of its level): import the recording again to remove it")
            .arg(number(f.value, 2));
    }
    // A kind without a case gives an empty text. makeClip still adds it to its problems, so such a
    // finding refuses the clip all the same.
    return {};
}

} // namespace ljudora
