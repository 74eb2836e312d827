#include "CellNumbers.h"

#include "Error.h"

#include <cmath>
#include <limits>

namespace ljudora {

namespace {
// The cells hold plain decimal text nearly always; reading that directly is exact and spares
// the general parser, which the talk pass would otherwise run several times per character.
bool readPlainDecimal(const QString& text, double& value)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 15)
        return false;
    std::int64_t v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = static_cast<double>(v);
    return true;
}
} // namespace

double readFloat(const QString& text)
{
    double plain = 0;
    if (readPlainDecimal(text, plain))
        return plain;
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
