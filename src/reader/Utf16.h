#pragma once

#include <string>
#include <string_view>

namespace ljudora {

// The reader's text is UTF-16 code units, as typed text is counted by the window and by a
// browser alike; a character past U+FFFF is two of them.
std::u16string utf16FromAscii(std::string_view ascii);
// For messages: a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

} // namespace ljudora
