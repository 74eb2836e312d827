#include "ClipPlayer.h"

#include "Error.h"

#include <algorithm>
#include <limits>

namespace ljudora {

ClipPlayer::ClipPlayer(PlayerSettings settings, OutputTarget output, ClipFolder folder,
                       QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      library_(std::move(folder), [this] { clipDecoded(); })
{
    settings_.validate();
    applyGains();
    // Direct: the queue emits on the output thread; statusMayHaveChanged only posts.
    connect(&queue_, &PlaybackQueue::changed, this, &ClipPlayer::statusMayHaveChanged,
            Qt::DirectConnection);
    positionTimer_.setInterval(positionIntervalMs);
    connect(&positionTimer_, &QTimer::timeout, this, [this] { publishPosition(queue_.status()); });
    output_ = makeAudioOutput(output, queue_);
}

ClipPlayer::~ClipPlayer()
{
    // The decoding thread wakes the output and the output thread renders from the queue and
    // emits through it: stop them, in that order, before the queue goes.
    library_.stopDecoding();
    output_.reset();
}

MediaItemPtr ClipPlayer::newMedia(const std::u16string& path)
{
    return newMedia(toQString(path));
}

MediaItemPtr ClipPlayer::newMedia(const QString& path)
{
    return library_.entryFor(path);
}

MediaItemPtr ClipPlayer::newMadeMedia(const QString& name, DecodeWorker::Maker make)
{
    return library_.madeEntry(name, std::move(make));
}

void ClipPlayer::appendItem(const MediaItemPtr& item)
{
    appendAfterPause(item, pause_);
}

void ClipPlayer::appendAfterPause(const MediaItemPtr& item, std::chrono::milliseconds pause)
{
    auto entry = std::dynamic_pointer_cast<const ClipEntry>(item);
    if (!entry || !library_.owns(*entry))
        throw PlayerError(QStringLiteral("appendItem: not an item of this player"));
    queue_.append(std::move(entry), pressOpen_ ? size_t(pause.count()) * outputRate / 1000 : 0);
    pressOpen_ = true;
}

void ClipPlayer::clear()
{
    pressOpen_ = false;
    library_.lookAgain();
    queue_.clear();
    output_->wake();
}

void ClipPlayer::play()
{
    pressOpen_ = false;
    library_.lookAgain();
    queue_.play();
    output_->wake();
}

void ClipPlayer::clipDecoded()
{
    // The output may be waiting for this clip.
    if (output_ && queue_.active() && !queue_.nextClipPending())
        output_->wake();
    statusMayHaveChanged(); // the playlist's length counts the clip from now on
}

void ClipPlayer::playOrReplayFrom(int first)
{
    queue_.playOrReplayFrom(first < 0 ? std::numeric_limits<size_t>::max()
                                      : static_cast<size_t>(first));
    output_->wake();
}

void ClipPlayer::pause()
{
    queue_.pause();
    output_->wake();
}

void ClipPlayer::stop()
{
    queue_.stop();
    output_->wake();
}

void ClipPlayer::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (volume == settings_.volume)
        return;
    settings_.volume = volume;
    applyGains();
    emit volumeChanged(volume);
}

void ClipPlayer::setMuted(bool muted)
{
    if (muted == settings_.mute)
        return;
    settings_.mute = muted;
    applyGains();
    emit mutedChanged(muted);
}

void ClipPlayer::applyGains()
{
    queue_.setGains(settings_.leftGain(), settings_.rightGain());
}

bool ClipPlayer::waitUntilIdle(std::chrono::milliseconds timeout)
{
    return output_->waitUntilIdle(timeout);
}

bool ClipPlayer::waitUntilDecoded(std::chrono::milliseconds timeout)
{
    return library_.waitUntilDecoded(timeout);
}

void ClipPlayer::statusMayHaveChanged()
{
    // However many changes come before the player's thread gets round to it, it reads the
    // status once. A player destroyed meanwhile takes the posted call with it.
    if (!publishPending_.exchange(true))
        QMetaObject::invokeMethod(this, &ClipPlayer::publishStatus, Qt::QueuedConnection);
}

void ClipPlayer::publishStatus()
{
    publishPending_ = false;
    const PlaybackStatus status = queue_.status();
    const bool playing = status.activity == PlaybackStatus::Activity::Playing;
    if (playing && !positionTimer_.isActive())
        positionTimer_.start();
    else if (!playing)
        positionTimer_.stop();
    if (status.currentItem != publishedItem_) {
        publishedItem_ = status.currentItem;
        emit currentItemChanged(publishedItem_);
    }
    publishPosition(status);
    // The position has a signal of its own; the status is news only when the rest changes.
    PlaybackStatus shown = status;
    shown.playedFrames = shown.totalFrames = 0;
    if (!(shown == published_)) {
        published_ = shown;
        emit statusChanged(status);
    }
}

void ClipPlayer::publishPosition(const PlaybackStatus& status)
{
    if (status.playedFrames == publishedPlayed_ && status.totalFrames == publishedTotal_)
        return;
    publishedPlayed_ = status.playedFrames;
    publishedTotal_ = status.totalFrames;
    emit positionChanged(publishedPlayed_, publishedTotal_);
}

} // namespace ljudora
