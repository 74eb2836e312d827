#include "PulseOutput.h"

#include "Clip.h"
#include "PlaybackQueue.h"
#include "ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <pulse/pulseaudio.h>
#include <vector>

namespace ljudora {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t frameBytes = sizeof(float) * outputChannels;

constexpr uint32_t bytesFor(std::chrono::milliseconds ms)
{
    return static_cast<uint32_t>(outputRate * ms.count() / 1000 * frameBytes);
}

// Audio kept at the server, ahead of what is heard: enough that a busy machine never starves
// the stream between two writes. It costs no latency: a stream starting from idle plays what
// was written first at once, and a clear, stop, pause or a new pass rewrites the server's
// buffer from the frame being heard (rewind()).
constexpr auto serverBuffer = std::chrono::milliseconds(250);
// Also the sink's latency: the stream asks for no more (early requests; in the server's
// traditional mode a stream alone on its sink would set it to the whole buffer less two steps,
// 230 ms), so the buffer sits in the stream's queue, where a rewrite replaces it without the
// sink's help.
constexpr auto refillStep = std::chrono::milliseconds(10);
// Silence before the first clip when the stream starts from idle: the server may drop the
// first milliseconds of a stream that was just uncorked, and that must never be the clip.
constexpr auto leadIn = std::chrono::milliseconds(10);
// How far past what the sink has mixed a rewrite starts, so that it never needs the sink to take
// mixed audio back. A sink that can (PulseAudio's own) would cut about 7 ms sooner with less,
// but one that cannot would lose the start of the fade: a click. A pass that starts by a
// rewrite gets a lead-in of silence too.
constexpr auto rewriteMargin = std::chrono::milliseconds(2);
constexpr auto rewriteLeadIn = std::chrono::milliseconds(10);
// A cut's fade starts at least this far past the frame being heard: the rewrite must reach the
// sink before it mixes the fade's first frame, and on a busy machine the server can take tens
// of milliseconds to get it there (on two loaded cores a cut 2 ms past what the sink had mixed
// lost its fade, a click, in about one run of the sound-server test in twenty). Starting later
// costs only a cut heard that much later; no listener tells 12 ms from 40 ms.
constexpr auto cutAhead = std::chrono::milliseconds(30);
// How long the stream stays uncorked after the queue ran dry: everything buffered is heard,
// and a pass that follows soon starts without uncorking.
constexpr auto lingerAfterLastClip = serverBuffer + std::chrono::milliseconds(500);
constexpr auto connectTimeout = std::chrono::seconds(3);
// How often the server is asked where it plays, for what the window shows; more often where the
// length of the server's graph cycle is to be learnt from it.
constexpr auto timingInterval = std::chrono::milliseconds(100);
constexpr auto cycleTimingInterval = std::chrono::milliseconds(20);
// A server that leaves a timing request unanswered this long while sound should play is not
// playing it (stopped, hung): the status says there is no sound out until it answers again.
constexpr auto serverAnswerTimeout = std::chrono::milliseconds(1500);
// A PipeWire graph cycle until a shorter one is seen: 2048 frames at 48 kHz, the largest of its
// default settings; and the shortest taken for one, below which an advance is a partial cycle.
constexpr auto largestGraphCycle = std::chrono::microseconds(42700);
constexpr auto shortestGraphCycle = std::chrono::milliseconds(5);

constexpr size_t framesFor(std::chrono::microseconds us)
{
    return static_cast<size_t>(static_cast<long long>(outputRate) * us.count() / 1000000);
}

struct MainloopDeleter
{
    void operator()(pa_mainloop* m) const { pa_mainloop_free(m); }
};
struct ContextDeleter
{
    void operator()(pa_context* c) const
    {
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
};
struct StreamDeleter
{
    void operator()(pa_stream* s) const
    {
        pa_stream_disconnect(s);
        pa_stream_unref(s);
    }
};
void dropOperation(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

// One connection to the server, from connect to failure or shutdown.
struct PulseSession
{
    PulseOutput& owner;
    std::unique_ptr<pa_mainloop, MainloopDeleter> mainloop{pa_mainloop_new()};
    std::unique_ptr<pa_context, ContextDeleter> context;
    std::unique_ptr<pa_stream, StreamDeleter> stream;
    bool corked = true;
    bool rewriting = false; // a rewrite waits for the server's timing; nothing is written meanwhile
    // The server has told where it plays since the stream was last uncorked; what is heard is
    // reported to the queue only then, so that nothing counts as heard too early.
    bool timingFresh = false;
    bool timingPending = false;
    // The most the sink was seen to hold mixed. It starts at the step the sink was asked to mix
    // ahead, not at nothing: the first cut of a stream would otherwise take the sink's block for
    // what it happened to hold then, start its fade inside the block about to be mixed, and on
    // a busy machine be heard without its fade (21 of 150 such cuts on two loaded cores).
    pa_usec_t sinkBlockUsec = static_cast<pa_usec_t>(std::chrono::microseconds(refillStep).count());
    // PipeWire's pulse server reports a fixed sink latency and moves the read index a graph
    // cycle at a time, after the cycle has taken its audio: a rewrite skips two cycles (one
    // was seen to lose a fade now and then).
    bool readIndexLagsACycle = false;
    int64_t lastReadIndex = -1;
    size_t cycleFrames = framesFor(largestGraphCycle);
    Clock::time_point timingAsked;
    bool unanswered = false; // the server was found not answering
    Clock::time_point lastActive = Clock::now();
    std::vector<float> scratch;

    explicit PulseSession(PulseOutput& o) : owner(o)
    {
        std::lock_guard lock(owner.mutex_);
        owner.mainloop_ = mainloop.get();
    }
    ~PulseSession()
    {
        stream.reset();
        context.reset();
        std::lock_guard lock(owner.mutex_);
        owner.mainloop_ = nullptr;
    }

    bool iterate(int timeoutMs)
    {
        if (pa_mainloop_prepare(mainloop.get(), timeoutMs < 0 ? -1 : timeoutMs * 1000) < 0)
            return false;
        if (pa_mainloop_poll(mainloop.get()) < 0)
            return false;
        return pa_mainloop_dispatch(mainloop.get()) >= 0;
    }

    bool connect()
    {
        if (!mainloop)
            return false;
        context.reset(pa_context_new(pa_mainloop_get_api(mainloop.get()), "Ljudora"));
        if (!context ||
            pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        const auto deadline = Clock::now() + connectTimeout;
        while (pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) || owner.quit_ ||
                Clock::now() > deadline || !iterate(100))
                return false;
        }

        pa_operation* info = pa_context_get_server_info(
            context.get(),
            [](pa_context*, const pa_server_info* i, void* self) {
                if (i && i->server_name && std::strstr(i->server_name, "PipeWire"))
                    static_cast<PulseSession*>(self)->readIndexLagsACycle = true;
            },
            this);
        while (info && pa_operation_get_state(info) == PA_OPERATION_RUNNING) {
            if (owner.quit_ || Clock::now() > deadline || !iterate(100)) {
                dropOperation(info);
                return false;
            }
        }
        dropOperation(info);

        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, outputRate, outputChannels};
        stream.reset(pa_stream_new(context.get(), "Bokstavsljud", &format, nullptr));
        if (!stream)
            return false;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = bytesFor(serverBuffer);
        attr.prebuf = static_cast<uint32_t>(frameBytes); // start as soon as anything is there
        attr.minreq = bytesFor(refillStep);
        attr.fragsize = static_cast<uint32_t>(-1);
        pa_stream_set_write_callback(
            stream.get(),
            [](pa_stream*, size_t bytes, void* self) {
                static_cast<PulseSession*>(self)->fill(bytes);
            },
            this);
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
        if (pa_stream_connect_playback(stream.get(), nullptr, &attr, flags, nullptr, nullptr) < 0)
            return false;
        while (pa_stream_get_state(stream.get()) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream.get())) || owner.quit_ ||
                Clock::now() > deadline || !iterate(100))
                return false;
        }
        owner.queue_.setOutputRewinds(true);
        return true;
    }

    size_t writableFrames() const
    {
        const size_t bytes = pa_stream_writable_size(stream.get());
        return bytes == static_cast<size_t>(-1) ? 0 : bytes / frameBytes;
    }

    // Frames written but not yet heard: the server's last timing report, less the time the
    // sink has played on since (on a busy machine the answer may be a while old).
    std::optional<size_t> unheardFrames() const
    {
        pa_usec_t latency = 0;
        int negative = 0;
        const pa_timing_info* timing = pa_stream_get_timing_info(stream.get());
        if (!timing || pa_stream_get_latency(stream.get(), &latency, &negative) < 0 || negative)
            return std::nullopt;
        const pa_usec_t age = pa_timeval_age(&timing->timestamp);
        return latency > age ? framesFor(std::chrono::microseconds(latency - age)) : 0;
    }

    // So that what the window shows follows what is heard, not what was written.
    void reportUnheard()
    {
        if (!timingFresh)
            return;
        if (const auto unheard = unheardFrames())
            owner.queue_.setUnheard(*unheard);
    }

    // The server's timing, asked for now and then while the stream runs: between two answers
    // the time since the last one says how far the sink has played.
    void requestTiming()
    {
        timingAsked = Clock::now();
        timingPending = true;
        pa_operation* op = pa_stream_update_timing_info(
            stream.get(),
            [](pa_stream*, int success, void* self) {
                auto* session = static_cast<PulseSession*>(self);
                session->timingPending = false;
                if (session->unanswered) {
                    session->unanswered = false;
                    session->owner.queue_.setOutputAvailable(true);
                }
                if (success)
                    session->learnCycle();
                if (success && !session->corked) {
                    session->timingFresh = true;
                    session->reportUnheard();
                }
            },
            this);
        if (!op)
            timingPending = false;
        dropOperation(op);
    }

    // The server's graph cycle, from how far the read index moves between two answers: a
    // whole number of cycles, so the least move seen is one.
    void learnCycle()
    {
        const pa_timing_info* timing = pa_stream_get_timing_info(stream.get());
        if (!readIndexLagsACycle || !timing || timing->read_index_corrupt)
            return;
        if (lastReadIndex >= 0 && timing->read_index > lastReadIndex) {
            const auto moved = static_cast<size_t>(timing->read_index - lastReadIndex) / frameBytes;
            if (moved >= framesFor(shortestGraphCycle))
                cycleFrames = std::min(cycleFrames, moved);
        }
        lastReadIndex = timing->read_index;
    }

    // Writes `frames` rendered frames, the first `takenBack` of them over the end of what the
    // server holds.
    bool write(size_t frames, size_t takenBack, size_t silent = 0)
    {
        if (frames == 0)
            return true;
        scratch.resize(frames * outputChannels);
        owner.queue_.renderSilence(scratch.data(), silent);
        const PlaybackQueue::Rendered r =
            owner.queue_.render(scratch.data() + silent * outputChannels, frames - silent);
        if (r.stillActive || r.frames > 0)
            lastActive = Clock::now();
        const bool written =
            pa_stream_write(stream.get(), scratch.data(), frames * frameBytes, nullptr,
                            -static_cast<int64_t>(takenBack * frameBytes), PA_SEEK_RELATIVE) >= 0;
        reportUnheard();
        return written;
    }

    // A lead-in of `frames` of silence, less what the first clip starts with below hearing:
    // a clip's own quiet start serves as well, and the word is heard that much sooner.
    size_t leadInBefore(size_t frames) const
    {
        return frames - owner.queue_.quietFramesAhead(frames);
    }

    // Starting from idle: a short lead-in of silence, the buffer filled, then uncorked.
    void start()
    {
        owner.queue_.forgetHistory();
        owner.queue_.rewind(0);
        lastActive = Clock::now();
        // While the first clip is still being decoded, only the lead-in and one step go out.
        const size_t silent = leadInBefore(framesFor(leadIn));
        const size_t writable = owner.queue_.nextClipPending() ? silent + framesFor(refillStep)
                                                               : std::max(writableFrames(), silent);
        write(writable, 0, silent);
        setCorked(false);
        requestTiming();
    }

    // A command must take effect at the frame being heard: ask the server where that is.
    void requestRewrite()
    {
        rewriting = true;
        pa_operation* op = pa_stream_update_timing_info(
            stream.get(),
            [](pa_stream*, int success, void* self) {
                static_cast<PulseSession*>(self)->rewrite(success != 0);
            },
            this);
        if (!op)
            rewrite(false);
        dropOperation(op);
    }

    // What the sink will have mixed of the stream when a write sent now reaches it. The sink
    // mixes a block at a time; one due before then takes the stream's next frames as well.
    size_t mixedBeforeWriteLands(const pa_timing_info& timing)
    {
        if (readIndexLagsACycle)
            return framesFor(std::chrono::microseconds(timing.sink_usec)) + 2 * cycleFrames;
        constexpr pa_usec_t largestBlock = 30000;
        sinkBlockUsec = std::min(largestBlock, std::max(sinkBlockUsec, timing.sink_usec));
        const pa_usec_t landsIn = pa_timeval_age(&timing.timestamp) + timing.transport_usec +
                                  static_cast<pa_usec_t>(rewriteMargin.count()) * 1000;
        const pa_usec_t mixed = timing.sink_usec + (timing.sink_usec < landsIn ? sinkBlockUsec : 0);
        return framesFor(std::chrono::microseconds(mixed));
    }

    void rewrite(bool timingKnown)
    {
        rewriting = false;
        if (timingKnown)
            learnCycle();
        const pa_timing_info* timing = pa_stream_get_timing_info(stream.get());
        const size_t unheard = timingKnown ? unheardFrames().value_or(0) : 0;
        timingFresh = timingFresh || timingKnown;
        const size_t margin = framesFor(rewriteMargin);
        // A rewrite reaches back into what the sink has mixed already, and a sink that cannot
        // take all of that back loses it: a fade-out starts beyond it, and a pass that starts
        // puts only silence there and its first clip beyond.
        const size_t mixed = timing ? mixedBeforeWriteLands(*timing) : 0;
        const size_t keep =
            owner.queue_.cutFades() ? std::max(mixed + margin, framesFor(cutAhead)) : margin;
        bool passStarts = false;
        const size_t takenBack =
            owner.queue_.rewind(unheard > keep ? unheard - keep : 0, &passStarts);
        lastActive = Clock::now();
        const size_t leadIn = std::max(framesFor(rewriteLeadIn), mixed + margin);
        const size_t silent = passStarts && takenBack > 0 ? leadInBefore(leadIn) : 0;
        if (!passStarts && takenBack > 0) // a pass queued after a clear follows the fade
            owner.queue_.delayNextClip(framesFor(rewriteLeadIn));
        write(takenBack + std::max(writableFrames(), silent), takenBack, silent);
    }

    void fill(size_t bytes)
    {
        if (corked || rewriting || bytes == 0)
            return;
        while (bytes >= frameBytes) {
            void* data = nullptr;
            size_t n = owner.queue_.nextClipPending()
                           ? std::min(bytes, size_t{bytesFor(refillStep)})
                           : bytes;
            if (pa_stream_begin_write(stream.get(), &data, &n) < 0 || !data)
                return;
            n -= n % frameBytes;
            const PlaybackQueue::Rendered r =
                owner.queue_.render(static_cast<float*>(data), n / frameBytes);
            if (r.stillActive || r.frames > 0)
                lastActive = Clock::now();
            if (pa_stream_write(stream.get(), data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            reportUnheard();
            bytes -= n;
            if (r.waitingForClip)
                return; // no more silence ahead than one step: the clip comes as soon as it can
        }
    }

    void setCorked(bool cork)
    {
        corked = cork;
        timingFresh = false;
        if (cork)
            owner.queue_.forgetHistory();
        dropOperation(pa_stream_cork(stream.get(), cork ? 1 : 0, nullptr, nullptr));
        if (cork) // what is still buffered is silence; the next play starts from nothing
            dropOperation(pa_stream_flush(stream.get(), nullptr, nullptr));
    }

    void serviceWake()
    {
        if (!owner.wakePending_.exchange(false))
            return;
        if (corked) {
            owner.queue_.rewind(0); // nothing is buffered to take back
            if (owner.queue_.active())
                start();
        } else if (owner.queue_.cutPending() && !rewriting) {
            requestRewrite();
        }
    }

    bool healthy() const
    {
        return pa_context_get_state(context.get()) == PA_CONTEXT_READY &&
               pa_stream_get_state(stream.get()) == PA_STREAM_READY;
    }

    void run()
    {
        owner.queue_.setOutputAvailable(true);
        while (!owner.quit_) {
            serviceWake();
            if (!corked && Clock::now() - lastActive > lingerAfterLastClip &&
                !owner.queue_.active())
                setCorked(true);
            if (!corked && !timingPending &&
                Clock::now() - timingAsked >
                    (readIndexLagsACycle ? cycleTimingInterval : timingInterval))
                requestTiming();
            if (!corked && timingPending && !unanswered &&
                Clock::now() - timingAsked > serverAnswerTimeout) {
                unanswered = true;
                owner.queue_.setOutputAvailable(false);
            }
            if (!iterate(corked ? -1 : 50) || !healthy())
                return;
        }
    }
};

PulseOutput::PulseOutput(PlaybackQueue& queue) : queue_(queue)
{
    thread_ = std::thread([this] { run(); });
}

PulseOutput::~PulseOutput()
{
    quit_ = true;
    {
        std::lock_guard lock(mutex_);
        if (mainloop_)
            pa_mainloop_wakeup(mainloop_);
    }
    retry_.notify_all();
    thread_.join();
}

void PulseOutput::wake()
{
    wakePending_ = true;
    std::lock_guard lock(mutex_);
    if (mainloop_)
        pa_mainloop_wakeup(mainloop_);
    else
        retry_.notify_all();
}

bool PulseOutput::waitUntilIdle(std::chrono::milliseconds timeout)
{
    return queue_.waitUntilInactive(timeout);
}

void PulseOutput::dropQueued()
{
    queue_.stop();
    // The fade-out of the stop cannot be heard either.
    float buffer[256 * outputChannels];
    while (queue_.render(buffer, 256).stillActive) {
    }
}

void PulseOutput::sleepBeforeRetry()
{
    const auto until = Clock::now() + std::chrono::seconds(1);
    std::unique_lock lock(mutex_);
    while (!quit_ && Clock::now() < until) {
        retry_.wait_until(lock, until);
        // Nothing queued can be heard now; let it count as played rather than burst out
        // when the server comes back.
        if (wakePending_.exchange(false)) {
            lock.unlock();
            dropQueued();
            lock.lock();
        }
    }
}

void PulseOutput::run()
{
    raiseThreadPriority();
    while (!quit_) {
        {
            PulseSession session(*this);
            if (session.connect()) {
                session.run();
                if (quit_)
                    return;
            }
        }
        queue_.setOutputRewinds(false);
        queue_.setOutputAvailable(false);
        // What was queued cannot be heard now: it counts as played.
        if (wakePending_.exchange(false) || queue_.active())
            dropQueued();
        sleepBeforeRetry();
    }
}

} // namespace ljudora
