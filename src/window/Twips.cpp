#include "Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ljudora {

TwipScale TwipScale::forWidget(const QWidget& widget)
{
    return forWidget(widget, widget.font());
}

TwipScale TwipScale::forWidget(const QWidget& widget, const QFont& font)
{
    const double points = QFontInfo(font).pointSizeF();
    // A smaller font than the layout's leaves the places as they are: they still fit.
    const double fontFactor = points > 0 ? std::max(1.0, points / layoutFontPoints) : 1.0;
    return TwipScale(widget.logicalDpiY(), fontFactor);
}

void TwipScale::fit(const QFont& font, const QString& text, int widthTwips, int heightTwips,
                    int padding)
{
    // Whole pixels, as the widgets themselves measure their text.
    const QFontMetrics metrics(font);
    const double width = metrics.horizontalAdvance(text) + 2 * padding;
    const double height = metrics.height() + 2 * padding;
    pixelsPerTwip_ = std::max({pixelsPerTwip_, width / widthTwips, height / heightTwips});
}

int TwipScale::operator()(int twips) const
{
    // Rounded up from a hair below: whole pixels stay whole, a needed fraction is granted.
    return static_cast<int>(std::ceil(twips * pixelsPerTwip_ - 1e-9));
}

QRect TwipScale::rect(int left, int top, int width, int height) const
{
    return {(*this)(left), (*this)(top), (*this)(width), (*this)(height)};
}

} // namespace ljudora
