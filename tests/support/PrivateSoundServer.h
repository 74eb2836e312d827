#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ljudora::test {

// A PulseAudio server of the test's own, on a private socket, with one null sink whose
// monitor can be recorded. Sets PULSE_SERVER for this process while it lives.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();

    static bool available();
    bool start();
    void kill();
    QString socketPath() const { return dir_.path() + QStringLiteral("/native"); }

    // Records the sink's monitor (mono float, 44.1 kHz) until stopRecording().
    bool startRecording();
    std::vector<float> stopRecording();

private:
    QTemporaryDir dir_;
    QProcess server_;
    QProcess recorder_;
};

} // namespace ljudora::test
