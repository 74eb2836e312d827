/*
 * Connects, records and reports on libpulse's own thread, while start(), stop() and the signals
 * run on the owner's thread. begin() opens the connection, contextChanged() opens the stream once
 * the context is ready, streamChanged() marks the take as running and read() collects its samples.
 * News from the mainloop's thread goes through PulseCapture::post(), which queues it with the
 * take's generation number and drops it on delivery if that number is out of date. stop() takes
 * the samples under the mainloop's lock, then destroys the session.
 */
#include "PulseCapture.h"

#include "PulseMainloop.h"

#include <algorithm>
#include <cmath>
#include <pulse/rtclock.h>

namespace ljudora {

namespace {

// A server slower than this to let a take start is not answering.
constexpr pa_usec_t answerTimeout = PA_USEC_PER_SEC;
// Small fragments keep the meter live; the server holds the rest.
constexpr pa_usec_t fragment = 20 * PA_USEC_PER_MSEC;
// 1920 frames, so a level goes out every 40 ms of audio.
constexpr int levelEveryFrames = PulseCapture::sampleRate / 25;

// In the teacher's language; translated when said, as a translator is installed after start-up.
QString noServerMessage()
{
    return PulseCapture::tr("Recording is not possible: no sound server answers. Restart the "
                            "computer or ask whoever looks after it.");
}
QString notAnsweringMessage()
{
    return PulseCapture::tr("The sound server does not answer, so recording is not possible. "
                            "Restart the computer or ask whoever looks after it.");
}
QString noInputMessage()
{
    return PulseCapture::tr("No microphone was found. Connect a microphone or a headset and try "
                            "again.");
}
QString lostMessage()
{
    return PulseCapture::tr("The microphone went away during the recording. Nothing was saved. "
                            "Connect it and try again.");
}

} // namespace

// One take: a connection, a record stream and the samples, all guarded by the mainloop's lock.
struct CaptureSession
{
    PulseCapture& owner;
    const unsigned generation;
    ThreadedMainloop mainloop{pa_threaded_mainloop_new()};
    PulseContext context;
    PulseStream stream;
    pa_time_event* timeout = nullptr;
    bool running = false; // recording, and the stream has not failed
    bool ended = false;   // failed to start, lost or at the limit: nothing more is said
    std::vector<float> samples;
    float peak = 0;
    int framesSinceLevel = 0;

    CaptureSession(PulseCapture& o, unsigned g) : owner(o), generation(g) {}

    ~CaptureSession()
    {
        if (!mainloop)
            return;
        // The thread goes first, so nothing calls back while the handles are released.
        pa_threaded_mainloop_stop(mainloop.get());
        // A raw pointer into the mainloop's API, so it must be freed while the mainloop still
        // exists.
        if (timeout)
            pa_threaded_mainloop_get_api(mainloop.get())->time_free(timeout);
        stream.reset();
        context.reset();
    }

    // Only starts: the rest happens on the mainloop's thread.
    bool begin()
    {
        if (!mainloop)
            return false;
        context.reset(pa_context_new(pa_threaded_mainloop_get_api(mainloop.get()),
                                     "Ljudora \u2013 egna ljud"));
        if (!context)
            return false;
        pa_context_set_state_callback(
            context.get(),
            [](pa_context*, void* self) { static_cast<CaptureSession*>(self)->contextChanged(); },
            this);
        // Held across the start, so the new thread cannot dispatch a callback before begin() is
        // done.
        MainloopLock lock(mainloop.get());
        // One deadline covers connection and stream together; streamChanged() or end() disarms it.
        timeout = pa_context_rttime_new(
            context.get(), pa_rtclock_now() + answerTimeout,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
                static_cast<CaptureSession*>(self)->fail(notAnsweringMessage());
            },
            this);
        // A null server name means the default one. NOAUTOSPAWN keeps libpulse from launching a
        // server itself.
        if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        return pa_threaded_mainloop_start(mainloop.get()) >= 0;
    }

    void contextChanged()
    {
        const pa_context_state_t state = pa_context_get_state(context.get());
        // The same bad state means a lost input once the take runs, and a failed start before
        // that.
        if (!PA_CONTEXT_IS_GOOD(state))
            return running ? loseInput() : fail(noServerMessage());
        if (state == PA_CONTEXT_READY && !stream)
            openStream();
    }

    void openStream()
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, PulseCapture::sampleRate, 1};
        stream.reset(pa_stream_new(context.get(), "Inspelning", &format, nullptr));
        if (!stream)
            return fail(noInputMessage());
        pa_stream_set_state_callback(
            stream.get(),
            [](pa_stream*, void* self) { static_cast<CaptureSession*>(self)->streamChanged(); },
            this);
        pa_stream_set_read_callback(
            stream.get(),
            [](pa_stream*, size_t, void* self) { static_cast<CaptureSession*>(self)->read(); },
            this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // 20 ms of mono float at 48000 Hz is 960 frames, or 3840 bytes.
        attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(fragment, &format));
        // An input that goes away ends the take rather than carrying on from another one.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream.get(), nullptr, &attr, flags) < 0)
            fail(noInputMessage());
    }

    void streamChanged()
    {
        const pa_stream_state_t state = pa_stream_get_state(stream.get());
        if (!PA_STREAM_IS_GOOD(state))
            return running ? loseInput() : fail(noInputMessage());
        // The deadline may have ended the take before the stream became ready; such a take must
        // not begin to run.
        if (state != PA_STREAM_READY || running || ended)
            return;
        pa_threaded_mainloop_get_api(mainloop.get())->time_restart(timeout, nullptr);
        // Room for the whole take at once, so push_back() never reallocates inside the read
        // callback.
        samples.reserve(static_cast<size_t>(owner.maxFrames()));
        running = true;
    }

    // The first reason to end wins and later ones are ignored. The samples stay in the session
    // until stop() fetches or drops them.
    void end(std::function<void()> what)
    {
        if (ended)
            return;
        ended = true;
        running = false;
        pa_threaded_mainloop_get_api(mainloop.get())->time_restart(timeout, nullptr);
        owner.post(generation, std::move(what));
    }

    void fail(const QString& message)
    {
        if (!running)
            end([o = &owner, message] { o->fail(message); });
    }

    void loseInput()
    {
        end([o = &owner] { emit o->lost(lostMessage()); });
    }

    void read()
    {
        const void* data = nullptr;
        size_t bytes = 0;
        // Zero bytes means the buffer is empty and needs no drop. Null data with a size above zero
        // is a hole, which is passed on and dropped like any fragment.
        while (pa_stream_peek(stream.get(), &data, &bytes) == 0 && bytes > 0) {
            const size_t frames = bytes / sizeof(float);
            if (running)
                take(static_cast<const float*>(data), frames);
            pa_stream_drop(stream.get());
        }
    }

    // `data` is null for a hole in the stream: that much silence.
    void take(const float* data, size_t frames)
    {
        // Cannot wrap below zero, as samples never grows past maxFrames(). With 480000 allowed and
        // 479500 held, a fragment of 960 frames adds only 500.
        const size_t room = static_cast<size_t>(owner.maxFrames()) - samples.size();
        const size_t n = std::min(frames, room);
        for (size_t i = 0; i < n; ++i) {
            const float v = data ? data[i] : 0.0f;
            samples.push_back(v);
            peak = std::max(peak, std::abs(v));
            // Counts across fragments, so the interval holds whatever sizes the server delivers.
            if (++framesSinceLevel == levelEveryFrames) {
                owner.post(generation, [o = &owner, p = peak] { emit o->levelChanged(p); });
                peak = 0;
                framesSinceLevel = 0;
            }
        }
        if (samples.size() == static_cast<size_t>(owner.maxFrames()))
            end([o = &owner] { emit o->limitReached(); });
    }
};

PulseCapture::PulseCapture(double maxSeconds, QObject* parent)
    : QObject(parent), maxFrames_(static_cast<int>(std::lround(maxSeconds * sampleRate)))
{
}

PulseCapture::~PulseCapture() = default;

void PulseCapture::start()
{
    stop();
    session_ = std::make_unique<CaptureSession>(*this, ++generation_);
    if (!session_->begin()) {
        const unsigned generation = generation_;
        // Posted rather than called, so failedToStart() comes after start() has returned. If a
        // callback has already posted a failure, the first one delivered calls stop() and the
        // second is dropped as outdated.
        post(generation, [this] { fail(noServerMessage()); });
    }
}

std::vector<float> PulseCapture::stop()
{
    if (!session_)
        return {};
    std::vector<float> samples;
    if (session_->mainloop) {
        // The lock ends with this block, before the session is destroyed: its destructor joins the
        // mainloop's thread, which would deadlock if the lock were still held here.
        MainloopLock lock(session_->mainloop.get());
        session_->running = false;
        samples = std::move(session_->samples);
    }
    session_.reset();
    ++generation_; // what the old take still posts is dropped
    return samples;
}

void PulseCapture::fail(const QString& message)
{
    // Before the signal, so that active() is already false for whoever receives it.
    stop();
    emit failedToStart(message);
}

void PulseCapture::post(unsigned generation, std::function<void()> what)
{
    // The comparison runs on delivery, in the owner's thread, so generation_ needs no lock and a
    // stop() made after posting still counts.
    QMetaObject::invokeMethod(
        this,
        [this, generation, what = std::move(what)] {
            if (generation == generation_)
                what();
        },
        Qt::QueuedConnection);
}

} // namespace ljudora
