#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace ljudora {

// `text` for a one-line message (stderr, the player's display): every character that is not
// printable, changes the writing direction or ends a line is written as its code point
// ("U+202E"), so a typed key cannot reverse, hide or break the rest of the line.
// `shown`, when given, says which characters the place the line goes to can draw; the others
// are written as code points too ("U+1F600" for a face the display's font does not have).
QString messageText(QStringView text, const std::function<bool(char32_t)>& shown = {});

} // namespace ljudora
