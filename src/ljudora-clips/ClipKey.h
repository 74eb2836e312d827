#pragma once

#include <QString>
#include <optional>

namespace ljudora {

// The key a recording's file name gives ("a.wav" -> "a", "mellanslag.flac" -> "ms"), or
// nothing when the name holds no key that the reading window can ask for: one typed
// character, or the blank's pause.
std::optional<QString> clipKeyForFile(const QString& fileName);

// Whether the key's clip is a pause (the blank's, and the signs'), whose clip may be silence.
bool isPauseKey(const QString& key);

// How a key is shown to a teacher ("mellanslag" for the blank's pause).
QString shownKey(const QString& key);

} // namespace ljudora
