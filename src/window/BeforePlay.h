#pragma once

#include "MediaPlayer.h"

#include <functional>

namespace ljudora {

// Stands between the talk pass and the player and runs `beforePlay` each time the pass starts
// playback, so that one more item can join the pass's own: the whole word after its letters.
class BeforePlay final : public MediaPlayer, private Controls
{
public:
    BeforePlay(MediaPlayer& player, std::function<void()> beforePlay)
        : player_(player), beforePlay_(std::move(beforePlay))
    {
    }

    Playlist& currentPlaylist() override { return player_.currentPlaylist(); }
    MediaItemPtr newMedia(const std::u16string& path) override { return player_.newMedia(path); }
    Controls& controls() override
    {
        controls_ = &player_.controls(); // fails where fetching it failed before
        return *this;
    }

private:
    void play() override
    {
        beforePlay_();
        controls_->play();
    }

    MediaPlayer& player_;
    std::function<void()> beforePlay_;
    Controls* controls_ = nullptr;
};

} // namespace ljudora
