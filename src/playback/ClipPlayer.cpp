#include "ClipPlayer.h"

#include "Error.h"

namespace ljudora {

ClipPlayer::ClipPlayer(PlayerSettings settings, OutputTarget output, ClipFolder folder)
    : settings_(std::move(settings)), library_(std::move(folder))
{
    settings_.validate();
    applyGains();
    output_ = makeAudioOutput(output, queue_);
}

ClipPlayer::~ClipPlayer()
{
    // The output thread renders from the queue: stop it before the queue goes.
    output_.reset();
}

MediaItemPtr ClipPlayer::newMedia(const QString& path)
{
    return library_.entryFor(path);
}

void ClipPlayer::appendItem(const MediaItemPtr& item)
{
    const auto* entry = dynamic_cast<const ClipEntry*>(item.get());
    if (!entry || !library_.owns(*entry))
        throw PlayerError(QStringLiteral("appendItem: not an item of this player"));
    queue_.append(entry);
}

void ClipPlayer::clear()
{
    queue_.clear();
    output_->wake();
}

void ClipPlayer::play()
{
    queue_.play();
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
    settings_.volume = std::clamp(volume, 0, 100);
    applyGains();
}

void ClipPlayer::setMute(bool mute)
{
    settings_.mute = mute;
    applyGains();
}

void ClipPlayer::applyGains()
{
    queue_.setGains(settings_.leftGain(), settings_.rightGain());
}

void ClipPlayer::setStatusListener(std::function<void()> listener)
{
    queue_.setStatusListener(std::move(listener));
}

bool ClipPlayer::waitUntilIdle(std::chrono::milliseconds timeout)
{
    return output_->waitUntilIdle(timeout);
}

} // namespace ljudora
