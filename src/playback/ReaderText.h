#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace ljudora {

// The reader keeps its text as UTF-16 code units, as QString does, so either way is a plain
// copy of the same units.
inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string toReaderText(QStringView text)
{
    return std::u16string(text.utf16(), static_cast<size_t>(text.size()));
}

} // namespace ljudora
