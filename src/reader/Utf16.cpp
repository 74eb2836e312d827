/*
 * Converts text between the reader's UTF-16 and byte strings: ASCII is widened unit by unit, while
 * the way to UTF-8 first joins surrogate pairs into one code point and then writes it as one to
 * four bytes.
 */
#include "Utf16.h"

namespace ljudora {

std::u16string utf16FromAscii(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

namespace {
bool isHigh(char16_t c)
{
    return c >= 0xd800 && c < 0xdc00;
}
bool isLow(char16_t c)
{
    return c >= 0xdc00 && c < 0xe000;
}
} // namespace

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            // Each half carries ten bits: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 =
            // 0x1f600. The extra increment below then skips the low half, which would otherwise be
            // read again as a lone surrogate.
            c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        } else if (isHigh(text[i]) || isLow(text[i])) {
            c = 0xfffd;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

} // namespace ljudora
