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
    const auto add = [&line](const QString& note) {
        line = line.isEmpty() ? note : line + QStringLiteral(" \u2014 ") + note;
    };
    if (ownFolderUnreadable)
        add(QStringLiteral("Egna inspelningar g\u00e5r inte att l\u00e4sa, Ljudoras eget ljud "
                           "anv\u00e4nds"));
    else if (!ownReplacedClip.isEmpty())
        add(QStringLiteral("Egen inspelning av %1 g\u00e5r inte att spela, Ljudoras eget ljud "
                           "anv\u00e4nds")
                .arg(name(ownReplacedClip)));
    // Every letter skipped, each once, as a teacher lists them: "a, b och c"; a long list as
    // its count.
    QStringList missing;
    for (const QString& clip : skippedClips.isEmpty() ? QStringList{skippedClip} : skippedClips) {
        const QString key = name(clip);
        if (!clip.isEmpty() && !missing.contains(key))
            missing.append(key);
    }
    const qsizetype count =
        std::max<qsizetype>(missing.size(), skippedCount > skippedClips.size() ? skippedCount : 0);
    if (count > maxSkippedNamed) {
        add(QStringLiteral("Inget ljud f\u00f6r %1 tecken").arg(count));
    } else if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        add(QStringLiteral("Inget ljud f\u00f6r %1")
                .arg(missing.isEmpty()
                         ? last
                         : missing.join(QStringLiteral(", ")) + QStringLiteral(" och ") + last));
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
