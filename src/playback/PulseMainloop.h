#pragma once

#include <memory>
#include <pulse/pulseaudio.h>

namespace ljudora {

// The handles of a libpulse connection run by pa_threaded_mainloop: libpulse's own thread
// calls back with the mainloop's lock held, and any other thread holds MainloopLock while it
// touches the context or a stream.

struct ThreadedMainloopDeleter
{
    void operator()(pa_threaded_mainloop* m) const
    {
        pa_threaded_mainloop_stop(m);
        pa_threaded_mainloop_free(m);
    }
};
using ThreadedMainloop = std::unique_ptr<pa_threaded_mainloop, ThreadedMainloopDeleter>;

struct PulseContextDeleter
{
    void operator()(pa_context* c) const
    {
        // Disconnecting reports the state change; nobody is left to hear it.
        pa_context_set_state_callback(c, nullptr, nullptr);
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
};
using PulseContext = std::unique_ptr<pa_context, PulseContextDeleter>;

struct PulseStreamDeleter
{
    void operator()(pa_stream* s) const
    {
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_set_read_callback(s, nullptr, nullptr);
        pa_stream_set_write_callback(s, nullptr, nullptr);
        pa_stream_set_underflow_callback(s, nullptr, nullptr);
        pa_stream_disconnect(s);
        pa_stream_unref(s);
    }
};
using PulseStream = std::unique_ptr<pa_stream, PulseStreamDeleter>;

class MainloopLock
{
public:
    explicit MainloopLock(pa_threaded_mainloop* m) : m_(m) { pa_threaded_mainloop_lock(m_); }
    ~MainloopLock() { pa_threaded_mainloop_unlock(m_); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* m_;
};

inline void dropOperation(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace ljudora
