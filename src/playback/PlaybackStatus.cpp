#include "PlaybackStatus.h"

#include "MessageText.h"

namespace ljudora {

QString PlaybackStatus::text(const std::function<bool(char32_t)>& shown) const
{
    if (!outputAvailable)
        return QStringLiteral("Inget ljud ut");
    // Keys are typed characters: written so that none can hide or reverse the line.
    const auto name = [&](const QString& path) { return messageText(keyName(path), shown); };
    QString line;
    switch (activity) {
    case Activity::Playing:
        line = QStringLiteral("Spelar: %1").arg(name(currentClip));
        break;
    case Activity::Paused:
        line = QStringLiteral("Pausad");
        break;
    case Activity::Stopped:
        break;
    }
    if (!skippedClip.isEmpty()) {
        const QString missing = QStringLiteral("Inget ljud f\u00f6r %1").arg(name(skippedClip));
        line = line.isEmpty() ? missing : line + QStringLiteral(" \u2014 ") + missing;
    }
    return line.isEmpty() ? QStringLiteral("Stoppad") : line;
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
