#include "CellNumbers.h"

#include "Error.h"
#include "Utf16.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace ljudora {

namespace {
// The cells hold plain decimal text nearly always; reading that directly is exact and spares
// the general parser, which the talk pass would otherwise run several times per character.
bool readPlainDecimal(std::u16string_view text, double& value)
{
    const size_t n = text.size();
    if (n == 0 || n > 15)
        return false;
    std::int64_t v = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = static_cast<double>(v);
    return true;
}

// Blanks as the desktop's toolkit trims them: the C blanks and Unicode's separators.
bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// [+-]digits[.digits][e[+-]digits], at least one digit before the exponent; as ASCII.
bool cNotation(std::u16string_view text, std::string& ascii)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    if (i != text.size())
        return false;
    ascii.assign(text.begin(), text.end());
    return true;
}

[[noreturn]] void fail(std::u16string_view text, const char* why)
{
    throw ConversionError("\"" + utf8FromUtf16(text.substr(0, 40)) + "\" " + why);
}
} // namespace

double readFloat(std::u16string_view text)
{
    double plain = 0;
    if (readPlainDecimal(text, plain))
        return plain;
    std::string ascii;
    double value = 0;
    if (cNotation(trimmed(text), ascii)) {
        // The classic locale, so "1.5" reads the same whatever the desktop's language.
        std::istringstream in(ascii);
        in.imbue(std::locale::classic());
        in >> value;
        if (!in.fail() && std::isfinite(value))
            return value;
    }
    fail(text, "is not a number");
}

std::int32_t readInt32(std::u16string_view text)
{
    const double value = std::nearbyint(readFloat(text));
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        fail(text, "is out of range");
    return static_cast<std::int32_t>(value);
}

std::u16string wholeNumberText(std::int64_t value)
{
    return utf16FromAscii(std::to_string(value));
}

std::u16string floatText(double value)
{
    // Whole numbers (all the pass ever writes) come out as plain decimal text.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
        return wholeNumberText(static_cast<std::int64_t>(value));
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    return utf16FromAscii(out.str());
}

} // namespace ljudora
