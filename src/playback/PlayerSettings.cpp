#include "PlayerSettings.h"

#include "Error.h"

#include <algorithm>

namespace ljudora {

void PlayerSettings::validate() const
{
    if (rate != 1.0)
        throw PlayerError(QStringLiteral("playback rate %1 is not supported").arg(rate));
    if (volume < 0 || volume > 100)
        throw PlayerError(QStringLiteral("volume %1 is outside 0..100").arg(volume));
    if (balance < -100 || balance > 100)
        throw PlayerError(QStringLiteral("balance %1 is outside -100..100").arg(balance));
}

float PlayerSettings::leftGain() const
{
    if (mute)
        return 0.0f;
    const float pan = balance > 0 ? 1.0f - balance / 100.0f : 1.0f;
    return volume / 100.0f * pan;
}

float PlayerSettings::rightGain() const
{
    if (mute)
        return 0.0f;
    const float pan = balance < 0 ? 1.0f + balance / 100.0f : 1.0f;
    return volume / 100.0f * pan;
}

} // namespace ljudora
