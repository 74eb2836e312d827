#include "ClipPlayer.h"

#include "Error.h"

namespace ljudora {

ClipPlayer::ClipPlayer(PlayerSettings settings, OutputTarget output, ClipFolder folder)
    : settings_(std::move(settings)),
      library_(std::move(folder), [this] { wakeOutputOnceClipReady(); })
{
    settings_.validate();
    applyGains();
    output_ = makeAudioOutput(output, queue_);
}

ClipPlayer::~ClipPlayer()
{
    // The decoding thread wakes the output and the output thread renders from the queue: stop
    // them, in that order, before the queue goes.
    library_.stopDecoding();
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
    library_.lookAgain();
    queue_.clear();
    output_->wake();
}

void ClipPlayer::play()
{
    library_.lookAgain();
    queue_.play();
    wakeWhenDecoded_ = true;
    wakeOutputOnceClipReady();
}

void ClipPlayer::wakeOutputOnceClipReady()
{
    // Runs on the window's thread from play() and on the decoding thread after each clip; the
    // flag is set before the first look, so one of the two always sees the clip ready.
    if (!wakeWhenDecoded_ || queue_.nextClipPending())
        return;
    if (wakeWhenDecoded_.exchange(false) && output_)
        output_->wake();
}

void ClipPlayer::pause()
{
    queue_.pause();
}

void ClipPlayer::stop()
{
    queue_.stop();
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
    // An output not yet woken for a clip still decoding is idle, but the clip is to come.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (wakeWhenDecoded_ && !library_.waitUntilDecoded(timeout))
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return output_->waitUntilIdle(std::max(left, std::chrono::milliseconds(0)));
}

bool ClipPlayer::waitUntilDecoded(std::chrono::milliseconds timeout)
{
    return library_.waitUntilDecoded(timeout);
}

} // namespace ljudora
