#pragma once

#include <QString>
#include <cstdint>

namespace ljudora {

// The number conversions the talk state uses on its cells. Reads throw ConversionError when
// the text is not a number of the kind asked for.
double readFloat(const QString& text);
std::int32_t readInt32(const QString& text);

// Whole numbers as plain decimal text: no sign for positives, no leading zeros, no grouping,
// no fraction.
QString wholeNumberText(std::int64_t value);
QString floatText(double value);

} // namespace ljudora
