/*
 * Turns the text box's content into a queue of letter clips, keeping its progress in the text
 * cells of the talk state. Each turn of the loop reads the character at the position cell, folds
 * "ck" and doubled letters into one key, writes the characters to the paper, queues the key's clip
 * and advances. The loop ends when the position text equals the length text, so the trailing blank
 * is counted but not read. After an exception the caller is expected to call abandon().
 */
#include "TalkPass.h"

#include "CellNumbers.h"
#include "Error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ljudora {

namespace {
constexpr std::u16string_view blank = u" ";
constexpr std::u16string_view pauseKey = u"ms";
constexpr std::u16string_view letterC = u"c";
constexpr std::u16string_view letterK = u"k";

bool isLatin1Character(std::u16string_view text)
{
    return text.size() == 1 && text[0] < 256;
}
} // namespace

std::u16string TalkPass::clipPath(std::u16string_view key)
{
    std::u16string path = u"bokst\u00e4ver\\";
    path.append(key).append(u".mp3");
    return path;
}

const std::u16string& TalkPass::cachedClipPath(const std::u16string& key)
{
    static const auto latin1 = [] {
        std::array<std::u16string, 256> all;
        for (char16_t c = 0; c < all.size(); ++c)
            all[c] = clipPath(std::u16string_view(&c, 1));
        return all;
    }();
    static const std::u16string pause = clipPath(pauseKey);
    if (isLatin1Character(key))
        return latin1[key[0]];
    if (key == pauseKey)
        return pause;
    // There is one slot for such keys: the next one overwrites it, so a returned reference must be
    // used before then.
    otherClipPath_ = clipPath(key);
    return otherClipPath_;
}

// The last character of the first `position` characters: past the end that is the last
// character of the text, before the start there is none.
std::u16string_view TalkPass::characterAt(std::u16string_view text, std::int32_t position)
{
    if (position <= 0 || text.empty())
        return {};
    const size_t index = std::min<size_t>(static_cast<size_t>(position), text.size()) - 1;
    return text.substr(index, 1);
}

std::int32_t TalkPass::positionPlusOne() const
{
    // The upper bound is checked while the value is still a double, because converting one that
    // does not fit is undefined.
    const double next = std::nearbyint(readFloat(state_.position.text()) + 1.0);
    if (next > std::numeric_limits<std::int32_t>::max())
        throw ConversionError("position out of range");
    return static_cast<std::int32_t>(next);
}

void TalkPass::advancePosition()
{
    state_.position.setText(floatText(readFloat(state_.position.text()) + 1.0));
}

void TalkPass::run()
{
    if (textBox_.text().empty())
        return;

    addedSentinel_ = false;
    // The blank keeps double steps from jumping over the end: "aa" would go from 1 to 3 past
    // length 2, while "aa " goes from 1 to 3 and meets length 3.
    if (readFloat(state_.prepared.text()) == 0) {
        textBox_.setText(textBox_.text().append(blank));
        // Set only once the box has taken the blank, so abandon() does not remove one that was
        // never added.
        addedSentinel_ = true;
        state_.prepared.setText(u"1");
    }

    // Nothing below writes the box, so it is read once: a copy per character would make a
    // long text cost the square of its length.
    const std::u16string text = textBox_.text();
    std::u16string lengthText;
    while (state_.length.text() != state_.position.text()) {
        if (text.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max()))
            throw ConversionError("text too long");
        if (lengthText.empty())
            lengthText = wholeNumberText(static_cast<std::int64_t>(text.size()));
        state_.length.setText(lengthText);
        state_.clipKey.setText(characterAt(text, readInt32(state_.position.text())));

        // The c goes to the paper only, and k becomes the key. It can still pair with a following
        // k: "ckk" puts three characters on the paper but queues one clip.
        if (state_.clipKey.text() == letterC && characterAt(text, positionPlusOne()) == letterK) {
            state_.paper.append(letterC);
            state_.clipKey.setText(letterK);
            advancePosition();
        }

        if (state_.clipKey.text() != blank) {
            const std::u16string key = state_.clipKey.text();
            // Pairs are taken from the left, so "aaa" gives two clips, one for "aa" and one for
            // "a".
            if (characterAt(text, positionPlusOne()) == key) {
                state_.paper.append(key);
                advancePosition();
            }
            state_.paper.append(key);
        } else {
            state_.paper.append(blank);
            state_.clipKey.setText(pauseKey);
        }

        const MediaItemPtr item = player_.newMedia(cachedClipPath(state_.clipKey.text()));
        player_.currentPlaylist().appendItem(item);
        advancePosition();

        if (state_.position.text() == state_.length.text()) {
            player_.controls().play();
            break;
        }
    }

    restoreIdleState(state_);
    addedSentinel_ = false;
    textBox_.setText({});
    textBox_.giveFocus();
}

void TalkPass::abandon()
{
    if (addedSentinel_) {
        const std::u16string text = textBox_.text();
        // If the box no longer ends in a blank, its text is left as it is.
        if (text.ends_with(blank))
            textBox_.setText(std::u16string_view(text).substr(0, text.size() - 1));
        addedSentinel_ = false;
    }
    restoreIdleState(state_);
}

} // namespace ljudora
