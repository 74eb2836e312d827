#pragma once

#include "MediaPlayer.h"
#include "TalkState.h"
#include "TextBox.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ljudora {

// Reads the text box from left to right, writes what it read onto the paper, queues one clip
// per key on the player and starts playback, then empties the box for the next word.
// Throws on the first failing step and leaves everything done until then in place.
class TalkPass
{
public:
    TalkPass(TalkState state, TextBox& textBox, MediaPlayer& player)
        : state_(state), textBox_(textBox), player_(player)
    {
    }

    void run();
    // After run() threw: takes back the sentinel blank that run added and puts position and
    // flag back, so the cells tell the truth and the next pass starts clean. What was read
    // onto the paper and queued stays.
    void abandon();

    // The clip path of one key: relative, backslash-separated.
    static std::u16string clipPath(std::u16string_view key);

private:
    static std::u16string_view characterAt(std::u16string_view text, std::int32_t position);
    // The clip path of a key, made once for the common keys, so a long text costs no string
    // allocation per character.
    const std::u16string& cachedClipPath(const std::u16string& key);
    std::int32_t positionPlusOne() const;
    void advancePosition();

    TalkState state_;
    TextBox& textBox_;
    MediaPlayer& player_;
    bool addedSentinel_ = false;   // by the run now going or last failed
    std::u16string otherClipPath_; // the path of a key that has none made in advance
};

} // namespace ljudora
