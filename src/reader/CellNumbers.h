#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ljudora {

// The number conversions the talk state uses on its cells. Reads throw ConversionError when
// the text is not a number of the kind asked for: decimal, C notation ("1.5", "-2e3"), blanks
// around it allowed.
double readFloat(std::u16string_view text);
std::int32_t readInt32(std::u16string_view text);

// Whole numbers as plain decimal text: no sign for positives, no leading zeros, no grouping,
// no fraction.
std::u16string wholeNumberText(std::int64_t value);
std::u16string floatText(double value);

} // namespace ljudora
