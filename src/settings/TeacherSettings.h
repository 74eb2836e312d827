#pragma once

#include <array>

namespace ljudora {

// What a teacher can set for the reading window. Every default is the window as it is
// without any setting.
struct TeacherSettings
{
    enum class PaperFont
    {
        Toolkit, // the desktop's default font
        Andika,  // single-storey a and g, I, l and 1 told apart: made for beginning readers
    };

    static constexpr int shortPauseMs = 150;
    static constexpr int longPauseMs = 400;
    static constexpr int maxPauseMs = 1000;
    static constexpr std::array<int, 4> sizesPercent = {100, 150, 200, 300};

    int pauseMs = 0; // silence between the sounds of one word
    bool sayWholeWord = false;
    int sizePercent = 100;
    PaperFont paperFont = PaperFont::Toolkit;
    bool showWordStarts = false; // a gap on the paper where each word began

    double sizeFactor() const { return sizePercent / 100.0; }
    bool operator==(const TeacherSettings&) const = default;
};

} // namespace ljudora
