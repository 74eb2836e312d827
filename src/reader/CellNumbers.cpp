#include "CellNumbers.h"

#include "Error.h"

#include <cmath>
#include <limits>

namespace ljudora {

double readFloat(const QString& text)
{
    bool ok = false;
    // QString::toDouble always uses the C locale, so "1.5" reads the same on every desktop.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw ConversionError(QStringLiteral("\"%1\" is not a number").arg(text.left(40)));
    return value;
}

std::int32_t readInt32(const QString& text)
{
    const double value = std::nearbyint(readFloat(text));
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw ConversionError(QStringLiteral("\"%1\" is out of range").arg(text.left(40)));
    return static_cast<std::int32_t>(value);
}

QString wholeNumberText(std::int64_t value)
{
    return QString::number(value);
}

QString floatText(double value)
{
    // Whole numbers (all the pass ever writes) come out as plain decimal text.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<std::int64_t>(value));
    return QString::number(value, 'g', 15);
}

} // namespace ljudora
