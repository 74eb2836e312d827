#include "PlayerSettings.h"

#include "Error.h"

#include <cmath>

namespace ljudora {

namespace {
[[noreturn]] void refuse(const QString& what)
{
    throw PlayerError(QStringLiteral("player setting %1 is not supported").arg(what));
}

void requireEmpty(const char* name, const QString& value)
{
    if (!value.isEmpty())
        refuse(QStringLiteral("%1 \"%2\"").arg(QLatin1String(name), value));
}
} // namespace

void PlayerSettings::validate() const
{
    // Values that would start, repeat, move or reroute playback, or show what this player
    // cannot show, are refused rather than ignored.
    requireEmpty("url", url);
    if (rate != 1.0)
        refuse(QStringLiteral("rate %1").arg(rate));
    if (balance < -100 || balance > 100)
        throw PlayerError(QStringLiteral("balance %1 is outside -100..100").arg(balance));
    if (currentPosition != 0.0)
        refuse(QStringLiteral("currentPosition %1").arg(currentPosition));
    requireEmpty("defaultFrame", defaultFrame);
    if (playCount != 1)
        refuse(QStringLiteral("playCount %1").arg(playCount));
    if (!autoStart)
        refuse(QStringLiteral("autoStart false"));
    if (currentMarker != 0)
        refuse(QStringLiteral("currentMarker %1").arg(currentMarker));
    requireEmpty("baseURL", baseURL);
    if (volume < 0 || volume > 100)
        throw PlayerError(QStringLiteral("volume %1 is outside 0..100").arg(volume));
    if (uiMode != QLatin1String("full"))
        refuse(QStringLiteral("uiMode \"%1\"").arg(uiMode));
    if (windowlessVideo)
        refuse(QStringLiteral("windowlessVideo true"));
    if (fullScreen)
        refuse(QStringLiteral("fullScreen true"));
    requireEmpty("samiStyle", samiStyle);
    requireEmpty("samiLang", samiLang);
    requireEmpty("samiFilename", samiFilename);
    requireEmpty("captioningId", captioningId);
    if (enableErrorDialogs)
        refuse(QStringLiteral("enableErrorDialogs true"));
    if (extentWidth <= 0 || extentHeight <= 0)
        throw PlayerError(QStringLiteral("player extent %1 x %2 is not a size")
                              .arg(extentWidth)
                              .arg(extentHeight));
    // invokeURLs and stretchToFit concern script commands and video, which clips do not have:
    // either value is heard and shown the same.
}

float PlayerSettings::gainForVolume(int volume)
{
    // The inverse of linear-to-logarithmic v = 1 - exp(-g ln 100), as QAudio::convertVolume.
    const double v = volume / 100.0;
    if (v <= 0.0)
        return 0.0f;
    if (v >= 0.99)
        return 1.0f;
    return static_cast<float>(-std::log(1.0 - v) / std::log(100.0));
}

float PlayerSettings::leftGain() const
{
    if (mute)
        return 0.0f;
    const float pan = balance > 0 ? 1.0f - balance / 100.0f : 1.0f;
    return gainForVolume(volume) * pan;
}

float PlayerSettings::rightGain() const
{
    if (mute)
        return 0.0f;
    const float pan = balance < 0 ? 1.0f + balance / 100.0f : 1.0f;
    return gainForVolume(volume) * pan;
}

} // namespace ljudora
