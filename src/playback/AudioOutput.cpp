/*
 * Picks the output that drains a PlaybackQueue. Each one is handed the queue by reference, and the
 * offline one keeps that reference, so the queue must outlive it.
 */
#include "AudioOutput.h"

#include "PlaybackQueue.h"
#include "PulseOutput.h"
#include "WavFileOutput.h"

namespace ljudora {

namespace {
// Nothing pulls on its own; whoever holds the queue renders from it.
class OfflineOutput final : public AudioOutput
{
public:
    explicit OfflineOutput(PlaybackQueue& queue) : queue_(queue) {}
    void wake() override {}
    // Waiting could not help, so the timeout is ignored and the queue's present state is the
    // answer.
    bool waitUntilIdle(std::chrono::milliseconds) override { return !queue_.active(); }

private:
    PlaybackQueue& queue_;
};
} // namespace

std::unique_ptr<AudioOutput> makeAudioOutput(const OutputTarget& target, PlaybackQueue& queue)
{
    switch (target.kind) {
    case OutputTarget::Kind::WavFile:
        return std::make_unique<WavFileOutput>(target.wavPath, queue);
    case OutputTarget::Kind::Offline:
        return std::make_unique<OfflineOutput>(queue);
    case OutputTarget::Kind::System:
        break;
    }
    return std::make_unique<PulseOutput>(queue);
}

} // namespace ljudora
