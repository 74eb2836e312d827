#pragma once

#include <QRect>

namespace ljudora {

// The window is laid out in twips; Qt works in device-independent pixels, 15 twips each, and
// scales those to the screen itself.
constexpr int twipsPerPixel = 15;
constexpr int fromTwips(int twips)
{
    return twips / twipsPerPixel;
}
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height)};
}

// An extent in hundredths of a millimetre (as stored for an embedded control), rounded to whole
// twips first, as it was stored from them.
constexpr int twipsFromHimetric(int himetric)
{
    return (himetric * 1440 + 1270) / 2540;
}
constexpr QSize twipsSizeOfExtent(int widthHimetric, int heightHimetric)
{
    return {fromTwips(twipsFromHimetric(widthHimetric)),
            fromTwips(twipsFromHimetric(heightHimetric))};
}

} // namespace ljudora
