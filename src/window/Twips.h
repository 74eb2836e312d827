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

} // namespace ljudora
