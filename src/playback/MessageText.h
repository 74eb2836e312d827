#pragma once

#include <QString>
#include <QStringView>

namespace ljudora {

// `text` for a one-line message (stderr, the player's display): every character that is not
// printable, changes the writing direction or ends a line is written as its code point
// ("U+202E"), so a typed key cannot reverse, hide or break the rest of the line.
QString messageText(QStringView text);

} // namespace ljudora
