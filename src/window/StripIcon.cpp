/*
 * Paints the strip's symbols as icons and picks their colour by measured contrast. stripIcon keeps
 * the given text colour if contrastRatio finds it clear enough against the button, else takes
 * black or white.
 */
#include "StripIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace ljudora {

namespace {
double luminance(const QColor& c)
{
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The larger goes on top, so the order of a and b does not matter; black and white give 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QIcon stripIcon(StripSymbol symbol, const QColor& button, const QColor& buttonText)
{
    // Some margin over 4.5: a style shades its buttons a little either way.
    constexpr double wanted = 5.5;
    QColor ink = buttonText;
    // The better of black and white may still miss 5.5: on mid grey (128, 128, 128) black gives
    // about 5.3 and white about 3.9, so black is taken.
    if (contrastRatio(ink, button) < wanted)
        ink = contrastRatio(Qt::black, button) >= contrastRatio(Qt::white, button)
                  ? QColor(Qt::black)
                  : QColor(Qt::white);

    // Drawn large and left to the icon to scale down, smoothly, to the button's size.
    constexpr int size = 64;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    switch (symbol) {
    case StripSymbol::Play: {
        QPainterPath triangle;
        triangle.moveTo(16, 8);
        triangle.lineTo(56, 32);
        triangle.lineTo(16, 56);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        break;
    }
    case StripSymbol::Pause:
        painter.drawRect(14, 10, 13, 44);
        painter.drawRect(37, 10, 13, 44);
        break;
    case StripSymbol::Stop:
        painter.drawRect(12, 12, 40, 40);
        break;
    }
    // Painting must be finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace ljudora
