#pragma once

#include "Label.h"
#include "MediaPlayer.h"

#include <vector>

namespace ljudora {

// Stands between the handlers and the player and remembers, for every item queued since the
// last clear, which characters of the paper it sounds: what the talk pass wrote onto the paper
// since the item before. The talk pass and the captions know nothing of it.
class PaperMap final : public MediaPlayer, private Playlist
{
public:
    PaperMap(MediaPlayer& player, const Label& paper) : player_(player), paper_(paper) {}

    // A talk pass starts: what it writes from here on belongs to its items.
    void beginPass();

    // The paper's characters sounded by playlist item `index`; empty for none.
    Label::Range rangeOf(int index) const;
    // Those characters as text, widened to whole code points: a character past U+FFFF is
    // read as two halves, one item each, and either half stands for the whole.
    QString wholeTextOf(int index) const;
    // What the current pass has written onto the paper so far.
    QString textOfPass() const { return paper_.caption().mid(passStart_); }
    // An item appended to the player directly, not through here, that sounds all of that
    // text: the whole word after its letters.
    void noteWholePassItem();
    // The first item queued by the last pass that queued any, or -1.
    int firstItemOfLastPass() const { return lastPassFirst_; }

    Playlist& currentPlaylist() override;
    MediaItemPtr newMedia(const std::u16string& path) override { return player_.newMedia(path); }
    Controls& controls() override { return player_.controls(); }

private:
    void clear() override;
    void appendItem(const MediaItemPtr& item) override;

    MediaPlayer& player_;
    Playlist* playlist_ = nullptr; // as last fetched
    const Label& paper_;
    std::vector<Label::Range> ranges_;
    qsizetype written_ = 0; // paper characters already given to an item
    int passFirst_ = -1;    // index the current pass's first item will have
    int lastPassFirst_ = -1;
    // Where the current pass began writing.
    qsizetype passStart_ = 0;
};

} // namespace ljudora
