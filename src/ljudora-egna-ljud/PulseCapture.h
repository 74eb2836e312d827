#pragma once

#include "Error.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace ljudora {

// Capture could not start: no sound server, or no input to record from.
class CaptureError : public Error
{
public:
    using Error::Error;
};

// Records mono samples from the system's default input through PulseAudio (or PipeWire
// speaking its protocol). One connection per take, on PulseAudio's own thread; the level
// and a lost input arrive as signals on the thread that owns this object.
class PulseCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int sampleRate = 48000;

    // Stops by itself after `maxSeconds` of audio and says so with limitReached().
    explicit PulseCapture(double maxSeconds, QObject* parent = nullptr);
    ~PulseCapture() override;

    // Connects and starts recording; throws CaptureError with a plain message when there is
    // no server or no input.
    void start();
    // Ends the take and hands over what was recorded. Nothing when no take is running.
    std::vector<float> stop();
    bool active() const { return session_ != nullptr; }
    int maxFrames() const { return maxFrames_; }

signals:
    // Peak of the last few tens of milliseconds, 0..1.
    void levelChanged(float peak);
    // The take reached its length limit; recording has stopped, stop() hands it over.
    void limitReached();
    // The input went away mid-take (unplugged, server gone); what was recorded is dropped.
    void lost(const QString& message);

private:
    friend struct CaptureSession;
    void post(unsigned generation, std::function<void()> what);

    int maxFrames_;
    unsigned generation_ = 0;
    std::unique_ptr<struct CaptureSession> session_;
};

} // namespace ljudora
