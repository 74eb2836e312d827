#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ljudora::test {

// Runs a PulseAudio command-line client (paplay, pactl) against the server PULSE_SERVER names,
// to its end. True when it exited with status 0.
inline bool runPulseClient(const QString& program, const QStringList& arguments,
                           int timeoutMs = 20000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Plays a sound file into the server's default sink, so its monitor (the default source of a
// private server) hears it; returns once it has been played out.
inline bool playIntoSink(const QString& file)
{
    return runPulseClient(QStringLiteral("paplay"), {file});
}

// Removes the server's null sink and with it the only input there is.
inline bool removeSink()
{
    return runPulseClient(QStringLiteral("pactl"),
                          {QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
}

} // namespace ljudora::test
