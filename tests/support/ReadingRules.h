#pragma once

#include <QStringList>

namespace ljudora::test {

// The reading rules written plainly, as a second opinion on the talk pass: one key per
// character from left to right; "c" followed by "k" is one "k"; a character other than a blank
// followed by the same character is one key for the pair; a blank is the pause "ms".
inline QStringList readingKeys(const QString& text)
{
    QStringList keys;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QString key(text.at(i));
        if (key == u"c" && i + 1 < n && text.at(i + 1) == u'k') {
            key = QStringLiteral("k");
            ++i;
        }
        if (key != u" ") {
            if (i + 1 < n && QString(text.at(i + 1)) == key)
                ++i;
        } else {
            key = QStringLiteral("ms");
        }
        keys.append(key);
    }
    return keys;
}

} // namespace ljudora::test
