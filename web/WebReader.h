#pragma once

#include "MediaPlayer.h"
#include "TalkPass.h"
#include "TalkState.h"
#include "TextBox.h"

#include <string>
#include <vector>

namespace ljudora::web {

// The page's side of the talk pass: the same reader as the desktop's, on plain cells, with a
// player that only notes what the pass queues. The page plays the noted clips itself.
class WebReader final : private MediaPlayer, private Playlist, private Controls
{
public:
    struct Queued
    {
        std::u16string clipPath;
        // The paper's characters this item sounds: what the pass wrote since the item before.
        std::size_t paperStart = 0;
        std::size_t paperLength = 0;
    };
    struct Pass
    {
        std::vector<Queued> queued; // by this pass, in order
        bool played = false;
        std::u16string error; // empty unless the pass failed
    };

    // One press of "Prata" with `text` in the box. What stays in the box afterwards is box().
    Pass talk(const std::u16string& text);
    // "Rensa pappret": the paper and the playlist start again.
    void clearPaper();

    std::u16string paper() const { return cells_.paper.text(); }
    std::u16string box() const { return box_.text(); }

private:
    Playlist& currentPlaylist() override { return *this; }
    MediaItemPtr newMedia(const std::u16string& path) override;
    Controls& controls() override { return *this; }
    void clear() override;
    void appendItem(const MediaItemPtr& item) override;
    void play() override;

    PlainTalkState cells_;
    PlainTextBox box_;
    TalkPass pass_{cells_.cells(), box_, *this};
    Pass current_;
    std::size_t written_ = 0; // paper characters already given to an item
};

} // namespace ljudora::web
