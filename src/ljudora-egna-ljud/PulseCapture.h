#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace ljudora {

// Records mono samples from the system's default input through PulseAudio (or PipeWire
// speaking its protocol). One connection per take, made and run on libpulse's own thread, so
// a server that does not answer never holds up the window; whether the take could start, the
// level and a lost input arrive as signals on the thread that owns this object.
class PulseCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int sampleRate = 48000;

    // Stops by itself after `maxSeconds` of audio and says so with limitReached().
    explicit PulseCapture(double maxSeconds, QObject* parent = nullptr);
    ~PulseCapture() override;

    // Starts connecting and recording at once; failedToStart() comes instead when there is no
    // server, no input, or the server does not answer within a second.
    void start();
    // Ends the take and hands over what was recorded. Nothing when no take is running.
    std::vector<float> stop();
    bool active() const { return session_ != nullptr; }
    int maxFrames() const { return maxFrames_; }

signals:
    // The take could not start (a plain message); the capture is no longer active.
    void failedToStart(const QString& message);
    // Peak of the last few tens of milliseconds, 0..1.
    void levelChanged(float peak);
    // The take reached its length limit; recording has stopped, stop() hands it over.
    void limitReached();
    // The input went away mid-take (unplugged, server gone); what was recorded is dropped.
    void lost(const QString& message);

private:
    friend struct CaptureSession;
    void post(unsigned generation, std::function<void()> what);
    void fail(const QString& message);

    int maxFrames_;
    unsigned generation_ = 0;
    std::unique_ptr<struct CaptureSession> session_;
};

} // namespace ljudora
