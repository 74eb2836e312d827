#include "PulseOutput.h"

#include "Clip.h"
#include "PlaybackQueue.h"

#include <algorithm>
#include <thread>

namespace ljudora {

namespace {

using namespace std::chrono_literals;
constexpr size_t frameBytes = sizeof(float) * outputChannels;

constexpr uint32_t bytesFor(std::chrono::microseconds us)
{
    return static_cast<uint32_t>(outputRate * us.count() / 1000000 * frameBytes);
}

// The stream's buffer and the sink's latency together make the 40 ms ahead of the ear. The
// server asks for more each time minreq has been played, early enough to write it in time.
constexpr auto streamBuffer = 35ms;
constexpr auto minRequest = 5ms;
// The sink's latency, for when the end of a pass is heard, until the server has said what it is,
// and the most taken for it: an idle sink may report seconds until our stream asks for less, and
// PipeWire reports its whole graph's latency.
constexpr auto assumedSinkLatency = 10ms;
constexpr auto longestSinkLatency = 10ms;
// Silence written after a pass (or a cut's fade) before the stream runs dry: PipeWire keeps
// back the last, part-filled graph cycle of a stream that runs dry (up to 1024 frames), which
// lost a pass's last milliseconds and the end of a cut's fade, a click.
constexpr auto silentTail = 30ms;
// Corked after this long with nothing to play, so that the sink may go idle.
constexpr auto lingerAfterLastClip = 1s;
// A buffer this close to running dry counts as dry: the next write may come too late.
constexpr auto dryMargin = 5ms;
constexpr auto connectTimeout = 3s;
constexpr auto retryDelay = 1s;
constexpr auto tickInterval = 100ms;
// A server that leaves a timing request unanswered this long while sound should play is not
// playing it (stopped, hung): the status says there is no sound out until it answers again.
constexpr auto serverAnswerTimeout = 1500ms;

size_t framesIn(std::chrono::steady_clock::duration d)
{
    return static_cast<size_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count() *
                               outputRate / 1000000);
}

std::chrono::microseconds framesTime(size_t frames)
{
    return std::chrono::microseconds(static_cast<long long>(frames) * 1000000 / outputRate);
}

timeval inFromNow(std::chrono::microseconds delay)
{
    timeval tv{};
    pa_gettimeofday(&tv);
    return *pa_timeval_add(&tv, static_cast<pa_usec_t>(delay.count()));
}

template <void (PulseOutput::*method)()>
void (*callback())(pa_mainloop_api*, pa_time_event*, const timeval*, void*)
{
    return [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        (static_cast<PulseOutput*>(self)->*method)();
    };
}

} // namespace

PulseOutput::PulseOutput(PlaybackQueue& queue) : queue_(queue)
{
    if (!mainloop_)
        return;
    MainloopLock lock(mainloop_.get());
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    retryTimer_ = api->time_new(api, nullptr, callback<&PulseOutput::retry>(), this);
    tickTimer_ = api->time_new(api, nullptr, callback<&PulseOutput::tick>(), this);
    connect();
    pa_threaded_mainloop_start(mainloop_.get());
}

PulseOutput::~PulseOutput()
{
    if (!mainloop_)
        return;
    // The thread goes first, so nothing calls back while the handles are released.
    pa_threaded_mainloop_stop(mainloop_.get());
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    api->time_free(retryTimer_);
    api->time_free(tickTimer_);
    stream_.reset();
    context_.reset();
}

void PulseOutput::connect()
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    connecting_ = true;
    const timeval deadline = inFromNow(connectTimeout);
    api->time_restart(retryTimer_, &deadline);
    context_.reset(pa_context_new(api, "Ljudora"));
    if (!context_)
        return lose();
    pa_context_set_state_callback(
        context_.get(),
        [](pa_context*, void* self) { static_cast<PulseOutput*>(self)->contextChanged(); }, this);
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lose();
}

void PulseOutput::contextChanged()
{
    const pa_context_state_t state = pa_context_get_state(context_.get());
    if (!PA_CONTEXT_IS_GOOD(state))
        return lose();
    if (state != PA_CONTEXT_READY || stream_)
        return;
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, outputRate, outputChannels};
    stream_.reset(pa_stream_new(context_.get(), "Bokstavsljud", &format, nullptr));
    if (!stream_)
        return lose();
    pa_stream_set_state_callback(
        stream_.get(),
        [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->streamChanged(); }, this);
    pa_stream_set_write_callback(
        stream_.get(),
        [](pa_stream*, size_t, void* self) { static_cast<PulseOutput*>(self)->fill(); }, this);
    pa_stream_set_underflow_callback(
        stream_.get(),
        [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->underflowed_ = true; }, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytesFor(streamBuffer);
    attr.prebuf = static_cast<uint32_t>(frameBytes); // play as soon as anything is there
    attr.minreq = bytesFor(minRequest);
    attr.fragsize = static_cast<uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
    if (pa_stream_connect_playback(stream_.get(), nullptr, &attr, flags, nullptr, nullptr) < 0)
        lose();
}

void PulseOutput::streamChanged()
{
    const pa_stream_state_t state = pa_stream_get_state(stream_.get());
    if (!PA_STREAM_IS_GOOD(state))
        return lose();
    if (state != PA_STREAM_READY)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    api->time_restart(retryTimer_, nullptr);
    connecting_ = false;
    ready_ = true;
    corked_ = true;
    underflowed_ = true;
    unanswered_ = false;
    queue_.setOutputAvailable(true);
    requestTiming(); // the sink's latency
    fill();
}

// Nothing queued can be heard until the server is back: it counts as played rather than burst
// out when the server comes back.
void PulseOutput::lose()
{
    connecting_ = false;
    ready_ = false;
    timingPending_ = false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    api->time_restart(tickTimer_, nullptr);
    const timeval next = inFromNow(retryDelay);
    api->time_restart(retryTimer_, &next);
    queue_.setOutputAvailable(false);
    dropQueued();
}

void PulseOutput::retry()
{
    if (connecting_) // timed out
        return lose();
    stream_.reset();
    context_.reset();
    connect();
}

void PulseOutput::dropQueued()
{
    queue_.stop();
    // The fade-out of the stop cannot be heard either.
    float buffer[256 * outputChannels];
    while (queue_.render(buffer, 256).stillActive) {
    }
}

void PulseOutput::fill()
{
    if (!ready_) {
        if (!connecting_)
            dropQueued();
        return;
    }
    const size_t writable = pa_stream_writable_size(stream_.get());
    if (writable == static_cast<size_t>(-1))
        return;
    const size_t frames = writable / frameBytes;
    const auto now = Clock::now();
    if (!queue_.active()) {
        const size_t tail = std::min(frames, tailOwed_);
        scratch_.assign(tail * outputChannels, 0.0f);
        if (tail == 0 || pa_stream_write(stream_.get(), scratch_.data(), tail * frameBytes, nullptr,
                                         0, PA_SEEK_RELATIVE) < 0)
            return;
        tailOwed_ -= tail;
        bufferEmptyAt_ = std::max(now, bufferEmptyAt_) + framesTime(tail);
        return;
    }
    tailOwed_ = 0; // more sound follows
    // Within a pass the server's word counts; after one, the stream runs dry by the clock too.
    const bool dry = corked_ || underflowed_ || (mayRunDry_ && now + dryMargin >= bufferEmptyAt_);
    const size_t silent = dry ? std::min(frames, leadInFrames()) : 0;
    scratch_.assign(frames * outputChannels, 0.0f);
    const PlaybackQueue::Rendered r =
        queue_.render(scratch_.data() + silent * outputChannels, frames - silent);
    if (r.frames == 0)
        return;
    if (corked_)
        setCorked(false);
    if (!r.stillActive)
        tailOwed_ = framesIn(silentTail);
    const size_t tail = std::min(frames - silent - r.frames, tailOwed_);
    tailOwed_ -= tail;
    const size_t written = silent + r.frames + tail;
    if (pa_stream_write(stream_.get(), scratch_.data(), written * frameBytes, nullptr, 0,
                        PA_SEEK_RELATIVE) < 0)
        return;
    underflowed_ = false;
    mayRunDry_ = !r.stillActive || r.waitingForClip;
    bufferEmptyAt_ = (dry ? now : bufferEmptyAt_) + framesTime(written);
}

void PulseOutput::tick()
{
    const auto now = Clock::now();
    if (!timingPending_) {
        requestTiming();
    } else if (!unanswered_ && now - timingAsked_ > serverAnswerTimeout) {
        unanswered_ = true;
        queue_.setOutputAvailable(false);
    }
    if (!queue_.active() && now > bufferEmptyAt_ + lingerAfterLastClip)
        return setCorked(true);
    const timeval next = inFromNow(tickInterval);
    pa_threaded_mainloop_get_api(mainloop_.get())->time_restart(tickTimer_, &next);
}

// Asked for now and then while the stream runs: it tells the sink's latency, and a server that
// does not answer is not playing.
void PulseOutput::requestTiming()
{
    timingAsked_ = Clock::now();
    timingPending_ = true;
    pa_operation* op = pa_stream_update_timing_info(
        stream_.get(),
        [](pa_stream*, int, void* self) {
            auto* output = static_cast<PulseOutput*>(self);
            output->timingPending_ = false;
            if (output->unanswered_) {
                output->unanswered_ = false;
                output->queue_.setOutputAvailable(true);
            }
        },
        this);
    if (!op)
        timingPending_ = false;
    dropOperation(op);
}

// A stream that ran dry drops up to its minimum request of what is written next (PulseAudio
// drops all but a few frames of it, on a quiet machine and a loaded one; PipeWire nothing), so
// a pass starting then gets that much silence first.
size_t PulseOutput::leadInFrames() const
{
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_.get());
    return granted ? granted->minreq / frameBytes : framesIn(minRequest);
}

PulseOutput::Clock::duration PulseOutput::sinkLatency() const
{
    const pa_timing_info* timing = ready_ ? pa_stream_get_timing_info(stream_.get()) : nullptr;
    if (!timing || timing->sink_usec == 0)
        return assumedSinkLatency;
    return std::min<Clock::duration>(std::chrono::microseconds(timing->sink_usec),
                                     longestSinkLatency);
}

void PulseOutput::setCorked(bool corked)
{
    corked_ = corked;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_.get());
    const timeval next = inFromNow(tickInterval);
    api->time_restart(tickTimer_, corked ? nullptr : &next);
    dropOperation(pa_stream_cork(stream_.get(), corked ? 1 : 0, nullptr, nullptr));
}

void PulseOutput::wake()
{
    if (!mainloop_)
        return dropQueued();
    MainloopLock lock(mainloop_.get());
    fill();
}

bool PulseOutput::waitUntilIdle(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    if (!queue_.waitUntilInactive(timeout))
        return false;
    if (!mainloop_)
        return true;
    Clock::time_point heard;
    {
        MainloopLock lock(mainloop_.get());
        heard = ready_ ? bufferEmptyAt_ + sinkLatency() : Clock::now();
    }
    std::this_thread::sleep_until(std::min(heard, deadline));
    return heard <= deadline;
}

} // namespace ljudora
