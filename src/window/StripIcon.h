#pragma once

#include <QColor>
#include <QIcon>

namespace ljudora {

// The player strip's own play, pause and stop symbols, drawn in a colour that stands out from
// the button they are on by at least 4.5:1 (the desktop's button text colour where it does,
// else black or white), so they stay clear under light and dark palettes alike.
enum class StripSymbol
{
    Play,
    Pause,
    Stop
};

QIcon stripIcon(StripSymbol symbol, const QColor& button, const QColor& buttonText);

// Contrast of two colours as WCAG counts it: 1 (none) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

} // namespace ljudora
