#include "ClipKey.h"

#include <QFileInfo>

namespace ljudora {

namespace {
const QString pauseKey = QStringLiteral("ms");
const QString pauseName = QStringLiteral("mellanslag");
} // namespace

std::optional<QString> clipKeyForFile(const QString& fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    if (stem == pauseKey || stem == pauseName)
        return pauseKey;
    // The window reads one UTF-16 code unit at a time, so only such a key is ever asked for.
    // A blank is the pause's; a backslash would be a folder in the clip path.
    if (stem.size() != 1)
        return std::nullopt;
    const QChar c = stem.at(0);
    // Nor is a control character ever typed.
    if (c.isSurrogate() || c == QLatin1Char(' ') || c == QLatin1Char('\\') || c.isNull() ||
        c.category() == QChar::Other_Control)
        return std::nullopt;
    return stem;
}

bool isPauseKey(const QString& key)
{
    return key == pauseKey || (key.size() == 1 && !key.at(0).isLetterOrNumber());
}

QString shownKey(const QString& key)
{
    return key == pauseKey ? pauseName : key;
}

} // namespace ljudora
