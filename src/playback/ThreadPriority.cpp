/*
 * Raises the calling thread's priority by trying the strongest means first and stopping at the
 * first that succeeds: real time set directly, real time granted by rtkit over the system bus,
 * then a nice value. The limit on real-time CPU time comes before both real-time attempts, and
 * when it cannot be set both are skipped. The outcome is kept as text behind a mutex, so another
 * thread can ask for it.
 */
#include "ThreadPriority.h"

#include <cerrno>
#include <dbus/dbus.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ljudora {

namespace {

// Below PulseAudio's and PipeWire's own threads, above everything at normal priority.
constexpr int realtimePriority = 3;
constexpr int niceLevel = -11;
// rtkit grants real time only to processes that limit their real-time CPU time; a thread
// that ran away would get SIGXCPU instead of locking up a core.
constexpr rlim_t realtimeLimitUs = 200'000;
constexpr int busTimeoutMs = 300;

pid_t threadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

bool limitRealtimeCpu()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) < 0)
        return false;
    // A finite hard limit under 200000 is left alone, since an unprivileged process cannot raise
    // it. A second call finds exactly 200000 and just sets the same values again.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < realtimeLimitUs)
        return limit.rlim_cur <= limit.rlim_max;
    limit.rlim_cur = realtimeLimitUs;
    limit.rlim_max = realtimeLimitUs;
    return ::setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool setRealtime()
{
    sched_param param{};
    param.sched_priority = realtimePriority;
    // Pid 0 means the calling thread; reset-on-fork keeps its children from inheriting real time.
    return ::sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

struct ConnectionDeleter
{
    void operator()(DBusConnection* c) const { dbus_connection_unref(c); }
};
struct MessageDeleter
{
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};

bool askRtkit()
{
    DBusError error;
    dbus_error_init(&error);
    std::unique_ptr<DBusConnection, ConnectionDeleter> bus(
        dbus_bus_get_private(DBUS_BUS_SYSTEM, &error));
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    // Connections from dbus_bus_get_private end the process on disconnect unless told otherwise.
    dbus_connection_set_exit_on_disconnect(bus.get(), false);
    std::unique_ptr<DBusMessage, MessageDeleter> call(dbus_message_new_method_call(
        "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
        "org.freedesktop.RealtimeKit1", "MakeThreadRealtime"));
    bool granted = false;
    if (call) {
        const dbus_uint64_t thread = static_cast<dbus_uint64_t>(threadId());
        const dbus_uint32_t priority = realtimePriority;
        if (dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32,
                                     &priority, DBUS_TYPE_INVALID)) {
            std::unique_ptr<DBusMessage, MessageDeleter> reply(
                dbus_connection_send_with_reply_and_block(bus.get(), call.get(), busTimeoutMs,
                                                          &error));
            granted = reply && !dbus_error_is_set(&error);
        }
    }
    dbus_error_free(&error);
    // libdbus wants a private connection closed before its last reference is dropped, which
    // happens when bus leaves scope.
    dbus_connection_close(bus.get());
    return granted;
}

std::mutex grantedMutex;
QString grantedPriority;

QString tryToRaise()
{
    if (limitRealtimeCpu()) {
        if (setRealtime())
            return QStringLiteral("realtime %1").arg(realtimePriority);
        if (askRtkit())
            return QStringLiteral("realtime %1 (rtkit)").arg(realtimePriority);
    }
    // On Linux the nice value is per thread, so the kernel thread id confines the change to the
    // caller.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId()), niceLevel) == 0)
        return QStringLiteral("nice %1").arg(niceLevel);
    return QStringLiteral("normal");
}

} // namespace

QString raiseThreadPriority()
{
    // Done before locking, so a slow bus reply does not hold up lastGrantedPriority().
    const QString result = tryToRaise();
    std::lock_guard lock(grantedMutex);
    grantedPriority = result;
    return result;
}

QString lastGrantedPriority()
{
    std::lock_guard lock(grantedMutex);
    return grantedPriority;
}

} // namespace ljudora
