#pragma once

#include <QRect>
#include <QString>

class QFont;
class QWidget;

namespace ljudora {

// The window is laid out in twips, 1440 to the logical inch: 15 to a device-independent pixel
// at 96 dpi. A denser logical DPI (QT_FONT_DPI, a desktop's font DPI) or a larger default font
// makes every place larger in proportion, so the captions keep their room; Qt's own high-DPI
// scaling comes on top of that, as for any widget.
class TwipScale
{
public:
    static constexpr int twipsPerInch = 1440;
    static constexpr double layoutDpi = 96;
    // The default font the places were chosen for (Qt's default on a bare Linux desktop).
    static constexpr double layoutFontPoints = 9;

    // Pixels per twip: 1/15 at 96 dpi.
    explicit TwipScale(double logicalDpi = layoutDpi, double factor = 1.0)
        : pixelsPerTwip_(logicalDpi / twipsPerInch * factor)
    {
    }
    // For a window on its screen with its font.
    static TwipScale forWidget(const QWidget& widget);
    // For a window on its screen, with `font` in place of its own.
    static TwipScale forWidget(const QWidget& widget, const QFont& font);
    // Every place `factor` times as large.
    TwipScale scaledBy(double factor) const
    {
        TwipScale scaled = *this;
        scaled.pixelsPerTwip_ *= factor;
        return scaled;
    }

    // Grows the scale, if need be, until `text` in `font` fits into a box of the given twips
    // with `padding` pixels on every side.
    void fit(const QFont& font, const QString& text, int widthTwips, int heightTwips, int padding);

    int operator()(int twips) const;
    QRect rect(int left, int top, int width, int height) const;
    // 1 at 96 dpi and the layout's font.
    double factor() const { return pixelsPerTwip_ * twipsPerInch / layoutDpi; }

private:
    double pixelsPerTwip_;
};

// An extent in hundredths of a millimetre (as stored for an embedded control), rounded to whole
// twips first, as it was stored from them.
constexpr int twipsFromHimetric(int himetric)
{
    return (himetric * 1440 + 1270) / 2540;
}

} // namespace ljudora
