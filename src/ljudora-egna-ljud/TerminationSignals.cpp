/*
 * Turns a termination signal into an ordinary quit through a pipe: the handler writes a byte, the
 * notifier on the read end wakes the event loop, and the slot there, outside signal context, calls
 * quit().
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ljudora {

namespace {

int wakeFds[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into a pipe the event loop watches.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1);
}

} // namespace

void endEventLoopOnTerminationSignals()
{
    // A repeated call finds the pipe open and changes nothing. O_NONBLOCK lets the drain loop
    // below stop at an empty pipe and keeps a full one from blocking the handler.
    if (wakeFds[0] >= 0 || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char drain[16];
        while (::read(wakeFds[0], drain, sizeof drain) > 0) {
        }
        QCoreApplication::quit();
    });
    // Installed last, so the handler never runs before the pipe and its notifier exist.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &action, nullptr);
}

} // namespace ljudora
