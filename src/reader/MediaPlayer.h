#pragma once

#include <memory>
#include <string>

namespace ljudora {

// The operations the program uses on its media player. Each reports failure by throwing
// PlayerError; none of them blocks.
class MediaItem
{
public:
    virtual ~MediaItem() = default;
    // The path the item was made from, unchanged.
    virtual std::u16string sourcePath() const = 0;
};
using MediaItemPtr = std::shared_ptr<const MediaItem>;

class Playlist
{
public:
    virtual ~Playlist() = default;
    virtual void clear() = 0;
    virtual void appendItem(const MediaItemPtr& item) = 0;
};

class Controls
{
public:
    virtual ~Controls() = default;
    virtual void play() = 0;
};

class MediaPlayer
{
public:
    virtual ~MediaPlayer() = default;
    virtual Playlist& currentPlaylist() = 0;
    virtual MediaItemPtr newMedia(const std::u16string& path) = 0;
    virtual Controls& controls() = 0;
};

} // namespace ljudora
