#pragma once

#include "TextCell.h"

#include <string_view>

namespace ljudora {

// The five cells the talk pass keeps all its state in. The cells are owned elsewhere (plain
// strings in tests and tools, label captions in the window); this only names them.
struct TalkState
{
    TextCell& length;   // characters of the prepared text, as decimal text
    TextCell& position; // 1-based position of the character read next
    TextCell& clipKey;  // key of the character being read
    TextCell& prepared; // "1" once the sentinel blank was added, else "0"
    TextCell& paper;    // everything read since the paper was last cleared
};

// The start values of the five cells.
struct TalkStartValues
{
    static constexpr std::u16string_view length{};
    static constexpr std::u16string_view position{u"1"};
    static constexpr std::u16string_view clipKey{};
    static constexpr std::u16string_view prepared{u"0"};
    static constexpr std::u16string_view paper{};
};

// Puts position and flag back to their idle values after a pass that failed half-way, so the
// next pass starts where termination is guaranteed.
void restoreIdleState(TalkState& state);

// Five plain cells with their start values, for use without a window.
class PlainTalkState
{
public:
    PlainCell length{TalkStartValues::length};
    PlainCell position{TalkStartValues::position};
    PlainCell clipKey{TalkStartValues::clipKey};
    PlainCell prepared{TalkStartValues::prepared};
    PlainCell paper{TalkStartValues::paper};

    TalkState cells() { return {length, position, clipKey, prepared, paper}; }
};

} // namespace ljudora
