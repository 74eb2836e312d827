#pragma once

#include <QString>
#include <chrono>
#include <memory>

namespace ljudora {

class PlaybackQueue;

// Where the rendered audio goes. An output pulls from the queue on a thread of its own.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // The queue was told to play or clear: start pulling if not already.
    virtual void wake() = 0;
    // Until everything started so far has been written out. False on timeout.
    virtual bool waitUntilIdle(std::chrono::milliseconds timeout) = 0;
    // Ends the output for good, the file closed; failure() then says whether all of it was
    // written.
    virtual void close() {}
    // The first error that lost output for good (a file that could not be written), or empty.
    virtual QString failure() const { return {}; }
};

// Which output a player gets. Only tests, tools and benchmarks pick anything but the system's.
struct OutputTarget
{
    enum class Kind
    {
        System,  // the desktop's sound server (PulseAudio, or PipeWire speaking its protocol)
        WavFile, // a 16-bit stereo WAV file, written as fast as the queue renders
        Offline, // nothing pulls: the caller renders from the queue itself
    };
    Kind kind = Kind::System;
    QString wavPath;

    static OutputTarget system() { return {Kind::System, {}}; }
    static OutputTarget wavFile(QString path) { return {Kind::WavFile, std::move(path)}; }
    static OutputTarget offline() { return {Kind::Offline, {}}; }
};

std::unique_ptr<AudioOutput> makeAudioOutput(const OutputTarget& target, PlaybackQueue& queue);

} // namespace ljudora
