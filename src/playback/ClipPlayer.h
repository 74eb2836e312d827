#pragma once

#include "AudioOutput.h"
#include "ClipFolder.h"
#include "ClipLibrary.h"
#include "MediaPlayer.h"
#include "PlaybackQueue.h"
#include "PlayerSettings.h"

#include <memory>

namespace ljudora {

// The program's media player: a playlist of letter clips played back to back. Paths are
// relative clip paths ("bokstäver\a.mp3"), looked up file by file in the working directory,
// the user's own folder and the shipped set. newMedia() only starts the decoding; an item whose
// clip is still decoding when its turn comes is waited for, one whose clip cannot be played is
// skipped, and the status says so.
class ClipPlayer final : public MediaPlayer, private Playlist, private Controls
{
public:
    explicit ClipPlayer(PlayerSettings settings = {}, OutputTarget output = OutputTarget::system(),
                        ClipFolder folder = ClipFolder());
    ~ClipPlayer() override;

    Playlist& currentPlaylist() override { return *this; }
    MediaItemPtr newMedia(const QString& path) override;
    Controls& controls() override { return *this; }

    // Transport for the player's own controls.
    void pause();
    void stop();
    void setVolume(int volume);
    void setMute(bool mute);
    const PlayerSettings& settings() const { return settings_; }

    PlaybackStatus status() const { return queue_.status(); }
    void setStatusListener(std::function<void()> listener);
    // Until everything started so far was heard (or written). False on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Until every clip asked for so far is decoded (clips are decoded on a thread of their
    // own). False on timeout.
    bool waitUntilDecoded(std::chrono::milliseconds timeout);

    // Offline rendering, for an OutputTarget::offline() player.
    PlaybackQueue& queue() { return queue_; }

private:
    void clear() override;
    void appendItem(const MediaItemPtr& item) override;
    void play() override;
    void applyGains();

    PlayerSettings settings_;
    ClipLibrary library_; // before the queue: it owns the entries the queue points to
    PlaybackQueue queue_;
    std::unique_ptr<AudioOutput> output_;
};

} // namespace ljudora
