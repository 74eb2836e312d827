#pragma once

#include "AudioOutput.h"
#include "ClipFolder.h"
#include "ClipLibrary.h"
#include "MediaPlayer.h"
#include "PlaybackQueue.h"
#include "PlaybackStatus.h"
#include "PlayerSettings.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>

namespace ljudora {

// The program's media player: a playlist of letter clips played back to back. Paths are
// relative clip paths ("bokstäver\a.mp3"), looked up file by file in the working directory,
// the user's own folder and the shipped set. newMedia() only starts the decoding; an item whose
// clip is still decoding when its turn comes is waited for, one whose clip cannot be played is
// skipped, and the status says so.
//
// It lives on the thread that made it (the window's). What the output thread changes reaches
// that thread as queued signals, coalesced: a burst of changes while the thread is busy is one
// statusChanged. A receiver that is destroyed simply stops getting them.
class ClipPlayer final : public QObject, public MediaPlayer, private Playlist, private Controls
{
    Q_OBJECT

public:
    explicit ClipPlayer(PlayerSettings settings = {}, OutputTarget output = OutputTarget::system(),
                        ClipFolder folder = ClipFolder(), QObject* parent = nullptr);
    ~ClipPlayer() override;

    // The talk pass's operations.
    Playlist& currentPlaylist() override { return *this; }
    MediaItemPtr newMedia(const std::u16string& path) override;
    MediaItemPtr newMedia(const QString& path);
    // An item whose audio `make` makes on the decoding thread (the whole word), named `name`.
    MediaItemPtr newMadeMedia(const QString& name, DecodeWorker::Maker make);
    // Silence between two clips of one press (items appended with no play() between them),
    // heard as the end of the clip before. None at first.
    void setPauseBetweenSounds(std::chrono::milliseconds pause) { pause_ = pause; }
    // Appends `item` to the press after `pause` instead.
    void appendAfterPause(const MediaItemPtr& item, std::chrono::milliseconds pause);
    Controls& controls() override { return *this; }

    PlaybackStatus status() const { return queue_.status(); }
    int volume() const { return settings_.volume; }
    bool isMuted() const { return settings_.mute; }
    const PlayerSettings& settings() const { return settings_; }

    // Until everything started so far was heard (or written). False on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Until every clip asked for so far is decoded (clips are decoded on a thread of their
    // own). False on timeout.
    bool waitUntilDecoded(std::chrono::milliseconds timeout);
    // Why output was lost for good (a WAV file that could not be written), else empty.
    QString outputFailure() const { return output_->failure(); }
    // Ends the output for good (a WAV file is closed) and says why not all of it was written,
    // or empty.
    QString closeOutput()
    {
        output_->close();
        return output_->failure();
    }

    // Offline rendering, for an OutputTarget::offline() player.
    PlaybackQueue& queue() { return queue_; }

    // How often positionChanged comes while playing.
    static constexpr int positionIntervalMs = 50;

public slots:
    // Plays from the first item not yet played, or resumes after pause(). The same as
    // controls().play().
    void play() override;
    // Play for the player's own button: with nothing left to play, the playlist plays again
    // from item `first` (the first item of the last pass) instead of doing nothing.
    void playOrReplayFrom(int first);
    void pause();
    // Stops now; everything queued so far counts as played.
    void stop();
    // 0..100, on the player's perceptual scale (PlayerSettings::gainForVolume).
    void setVolume(int volume);
    void setMuted(bool muted);

signals:
    // Activity, the clip sounding, the last skipped clip, whether there is sound output.
    void statusChanged(const ljudora::PlaybackStatus& status);
    // Frames at outputRate, of the whole playlist since the last clear. Every
    // positionIntervalMs while playing, and with every status change; never while idle.
    void positionChanged(qint64 playedFrames, qint64 totalFrames);
    // Index in the playlist (since the last clear) of the item sounding now; -1 when none.
    void currentItemChanged(int index);
    void volumeChanged(int volume);
    void mutedChanged(bool muted);

private:
    void clear() override;
    void appendItem(const MediaItemPtr& item) override;
    void applyGains();
    // On the decoding thread, after each clip.
    void clipDecoded();
    // Any thread: asks for one publishStatus on the player's thread.
    void statusMayHaveChanged();
    void publishStatus();
    void publishPosition(const PlaybackStatus& status);

    PlayerSettings settings_;
    ClipLibrary library_; // before the queue: it owns the entries the queue points to
    PlaybackQueue queue_;
    std::unique_ptr<AudioOutput> output_;
    std::atomic<bool> publishPending_{false};
    std::chrono::milliseconds pause_{0};
    bool pressOpen_ = false; // items appended since the last play() or clear
    QTimer positionTimer_;
    PlaybackStatus published_;
    int publishedItem_ = -1;
    qint64 publishedPlayed_ = -1;
    qint64 publishedTotal_ = -1;
};

} // namespace ljudora
