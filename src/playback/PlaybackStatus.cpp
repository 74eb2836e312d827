#include "PlaybackStatus.h"

#include "MessageText.h"

namespace ljudora {

QString PlaybackStatus::text() const
{
    if (!outputAvailable)
        return QStringLiteral("Inget ljud ut");
    QString line;
    switch (activity) {
    case Activity::Playing:
        line = QStringLiteral("Spelar %1").arg(currentClip);
        break;
    case Activity::Paused:
        line = QStringLiteral("Pausad");
        break;
    case Activity::Stopped:
        line = QStringLiteral("Stoppad");
        break;
    }
    if (!skippedClip.isEmpty())
        line += QStringLiteral(" \u2014 saknas: %1 (%2)").arg(skippedClip, skipReason);
    // Clip names carry typed characters.
    return messageText(line);
}

} // namespace ljudora
