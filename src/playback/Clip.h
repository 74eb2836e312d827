#pragma once

#include "MediaPlayer.h"

#include <QString>
#include <memory>
#include <vector>

namespace ljudora {

// Every clip is held in this one format, so consecutive clips join sample for sample.
inline constexpr int outputRate = 44100;
inline constexpr int outputChannels = 2;

// One decoded recording: mono samples at outputRate, -1..1.
struct ClipAudio
{
    std::vector<float> samples;
};

// What a clip path turned into: the decoded audio, or why there is none. Made once per path
// and shared by every playlist item made from that path.
class ClipEntry final : public MediaItem
{
public:
    ClipEntry(QString path, std::shared_ptr<const ClipAudio> audio, QString problem)
        : path_(std::move(path)), audio_(std::move(audio)), problem_(std::move(problem))
    {
    }

    QString sourcePath() const override { return path_; }
    const ClipAudio* audio() const { return audio_.get(); }
    bool playable() const { return audio_ && !audio_->samples.empty(); }
    // Empty for a playable clip, else a short reason ("not found", "not an MP3 file", ...).
    const QString& problem() const { return problem_; }

private:
    QString path_;
    std::shared_ptr<const ClipAudio> audio_;
    QString problem_;
};
using ClipEntryPtr = std::shared_ptr<const ClipEntry>;

} // namespace ljudora
