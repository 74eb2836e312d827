/*
 * Runs a pulseaudio process on a socket in a temporary folder and records its null sink with
 * parec. The constructor points this process's PULSE_SERVER at that socket, so clients opened here
 * afterwards reach the private server, and the child processes get the same address through their
 * own environment. start() has to succeed before startRecording(), and stopRecording() hands over
 * all that parec wrote.
 */
#include "PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cstring>

namespace ljudora::test {

namespace {
// The address must match socketPath(), where the server listens. HOME and the runtime path also
// point into the folder, which keeps the children away from the user's own PulseAudio files.
QProcessEnvironment serverEnvironment(const QString& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir);
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir + "/native");
    return env;
}
} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    qputenv("PULSE_SERVER", ("unix:" + socketPath()).toUtf8());
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The recorder is a client of the server, so it goes first.
    recorder_.kill();
    recorder_.waitForFinished(2000);
    kill();
    qunsetenv("PULSE_SERVER");
}

bool PrivateSoundServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
}

bool PrivateSoundServer::start()
{
    server_.setProcessEnvironment(serverEnvironment(dir_.path()));
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without daemonizing, the server stays the child that server_ can kill; -n skips the default
    // startup script, leaving just the two modules loaded here.
    server_.start(QStringLiteral("pulseaudio"),
                  {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--disable-shm=yes", "--log-level=error", "-L",
                   "module-null-sink sink_name=ljudora_test rate=44100", "-L",
                   "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath()});
    if (!server_.waitForStarted(5000))
        return false;
    // A started process may not listen yet, so pactl is run until it gets an answer.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QProcess info;
        info.setProcessEnvironment(serverEnvironment(dir_.path()));
        info.start(QStringLiteral("pactl"), {"info"});
        if (info.waitForFinished(2000) && info.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}

void PrivateSoundServer::kill()
{
    // Lets a test kill the server itself and the destructor call this again.
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(5000);
}

bool PrivateSoundServer::startRecording()
{
    recorder_.setProcessEnvironment(serverEnvironment(dir_.path()));
    recorder_.start(QStringLiteral("parec"),
                    {"-d", "ljudora_test.monitor", "--raw", "--format=float32le", "--rate=44100",
                     "--channels=1", "--latency-msec=10"});
    return recorder_.waitForStarted(5000);
}

std::vector<float> PrivateSoundServer::stopRecording()
{
    recorder_.terminate();
    // Waiting for the exit collects the last output before it is read.
    recorder_.waitForFinished(5000);
    const QByteArray raw = recorder_.readAllStandardOutput();
    // Whole floats only: 4098 bytes give 1024 samples, and the 2 left over are dropped.
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace ljudora::test
