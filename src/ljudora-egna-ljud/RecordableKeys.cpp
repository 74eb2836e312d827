/*
 * Holds the fixed, ordered list of recordable keys and finds a key's place in it.
 */
#include "RecordableKeys.h"

#include <QCoreApplication>

namespace ljudora {

const QList<RecordableKey>& recordableKeys()
{
    // Built once, on the first call: 30 letters, ten digits and the pause give 41 entries.
    static const QList<RecordableKey> keys = [] {
        QList<RecordableKey> list;
        const QString letters =
            QStringLiteral("abcdefghijklmnopqrstuvwxyz\u00e5\u00e4\u00f6\u00e9");
        for (const QChar c : letters)
            list.append({QString(c), QString(c)});
        for (char d = '0'; d <= '9'; ++d)
            list.append({QString(QChar(d)), QString(QChar(d))});
        list.append({QStringLiteral("ms"),
                     QCoreApplication::translate("ljudora::RecordableKeys", "space")});
        return list;
    }();
    return keys;
}

int indexOfKey(const QString& key)
{
    // The comparison is exact, so “a” gives 0 and “A” gives -1.
    const auto& keys = recordableKeys();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].key == key)
            return i;
    }
    return -1;
}

} // namespace ljudora
