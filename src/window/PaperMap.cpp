#include "PaperMap.h"

namespace ljudora {

void PaperMap::beginPass()
{
    written_ = passStart_ = paper_.caption().size();
    passFirst_ = static_cast<int>(ranges_.size());
}

void PaperMap::noteWholePassItem()
{
    written_ = paper_.caption().size();
    ranges_.push_back({passStart_, written_ - passStart_});
}

Label::Range PaperMap::rangeOf(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= ranges_.size())
        return {};
    return ranges_[index];
}

QString PaperMap::wholeTextOf(int index) const
{
    const Label::Range range = rangeOf(index);
    const QString& paper = paper_.caption();
    qsizetype start = range.start;
    qsizetype end = std::min(range.start + range.length, paper.size());
    if (start >= end)
        return {};
    if (paper.at(start).isLowSurrogate() && start > 0 && paper.at(start - 1).isHighSurrogate())
        --start;
    if (paper.at(end - 1).isHighSurrogate() && end < paper.size() && paper.at(end).isLowSurrogate())
        ++end;
    return paper.mid(start, end - start);
}

Playlist& PaperMap::currentPlaylist()
{
    // Fetched from the player each time, so fetching fails where it failed before.
    playlist_ = &player_.currentPlaylist();
    // Playlist is a private base, so clear and appendItem are reached through this return value,
    // after playlist_ has been set.
    return *this;
}

void PaperMap::clear()
{
    playlist_->clear();
    ranges_.clear();
    written_ = passStart_ = 0;
    passFirst_ = -1;
    lastPassFirst_ = -1;
}

void PaperMap::appendItem(const MediaItemPtr& item)
{
    // Queued first: if this throws, no range is stored and ranges_ keeps the playlist's indexes.
    playlist_->appendItem(item);
    const qsizetype end = paper_.caption().size();
    ranges_.push_back({written_, end - written_});
    written_ = end;
    if (passFirst_ >= 0) {
        lastPassFirst_ = passFirst_;
        passFirst_ = -1;
    }
}

} // namespace ljudora
