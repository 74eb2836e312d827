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
        line += QStringLiteral(" \u2014 Inget ljud f\u00f6r %1").arg(keyName(skippedClip));
    // Clip names carry typed characters.
    return messageText(line);
}

QString PlaybackStatus::keyName(const QString& clipPath)
{
    // "bokstäver\©.mp3" -> "©": a teacher knows the letter, not where its file would be.
    QString key = clipPath.mid(clipPath.lastIndexOf(QLatin1Char('\\')) + 1);
    if (key.endsWith(QLatin1String(".mp3")))
        key.chop(4);
    if (key == QLatin1String("ms"))
        return QStringLiteral("mellanslag");
    return key;
}

} // namespace ljudora
