// The player as heard at a sound server: a private PulseAudio (or the server named by
// LJUDORA_SOUND_SERVER, tools/with-pipewire) with a null sink whose monitor is recorded with a
// 10 ms latency (warmed for over 2 s first), compared sample for sample with the offline render
// of the same playlist.
//   bench_server goals      everything below while the machine is loaded as a busy school
//                           laptop is: 4 busy loops per usable core, a disk writer and a process
//                           holding 2 GB it keeps touching (run it as taskset -c 0,1
//                           bench_server goals); then each goal with its figure, "met" or
//                           "MISSED"
//   bench_server timing     the same figures but holes, on the machine as it is: first-clip loss
//                           over 20 passes (BENCH_PASSES) each after a fresh start, a clear, a
//                           run-out and an idle spell; play -> first sample; 300 cuts
//                           (BENCH_CUTS), a third each clear, stop and pause, half the first of a
//                           fresh stream: clicks and cut -> silence (medians, 99th percentile)
//   bench_server dropouts [SECONDS]
//                           one pass of SECONDS (60) of 250 ms clips under the goals' load:
//                           silent runs over 2 ms and where the audio first differs from the
//                           render; goals runs three (BENCH_DROPOUT_PASSES) of BENCH_SECONDS
// A hole is printed with how late a probe thread of this process (normal priority, waking every
// millisecond) was in the 100 ms before it: late there too means the cores were taken from
// every thread at normal priority, not only from the player's.

#include "ClipPlayer.h"
#include "fixtures/BusyMachine.h"
#include "fixtures/ClipDir.h"
#include "fixtures/MonitorCapture.h"
#include "fixtures/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

using namespace ljudora;
using namespace ljudora::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int rate = 44100;
constexpr float loud = 0.005f;

PlayerSettings fullVolume()
{
    PlayerSettings s;
    s.volume = 100;
    return s;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

// The value at or below which `share` of the figures lie.
double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(share * v.size())) - 1)];
}

const char* met(bool ok)
{
    return ok ? "met" : "MISSED";
}

// A clip that starts at full level, so a lost first millisecond shows as a step.
Pcm loudStart(double frequency, size_t frames)
{
    return sine(frequency, 0.25 / frequency, frames, rate, 1, 0.5);
}

std::vector<float> offlineRender(const ClipDir& clips, const QStringList& keys)
{
    ClipPlayer player(fullVolume(), OutputTarget::offline(), clips.folder());
    for (const QString& key : keys)
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath(key)));
    player.controls().play();
    return renderUntilIdle(player.queue());
}

void queue(ClipPlayer& player, const QStringList& keys)
{
    for (const QString& key : keys)
        player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath(key)));
}

void waitForOutput(ClipPlayer& player)
{
    while (!player.status().outputAvailable)
        std::this_thread::sleep_for(10ms);
}

struct Heard
{
    double startMs = -1;     // play() -> first loud sample at the server
    long long lost = -1;     // samples of the clip missing at its start
    long long tailLost = -1; // and at its end
};

// How many of the last samples of `expected` are missing at `at` in `recorded`, counted back to
// where 32 samples in a row agree: a stream's end held back or dropped by the server.
long long lostAtEnd(const std::vector<float>& recorded, const std::vector<float>& expected,
                    size_t at, float tolerance = 2e-3f)
{
    size_t agreeing = 0;
    for (size_t i = expected.size(); i-- > 0;) {
        const bool agrees =
            at + i < recorded.size() && std::fabs(recorded[at + i] - expected[i]) <= tolerance;
        agreeing = agrees ? agreeing + 1 : 0;
        if (agreeing == 32)
            return static_cast<long long>(expected.size() - i - 32);
    }
    return static_cast<long long>(expected.size());
}

// Where the clip played at `start` landed in the recording.
Heard heardFrom(const MonitorCapture& capture, const std::vector<float>& expected,
                Clock::time_point start)
{
    capture.waitUntilRecorded(start + 600ms);
    const std::vector<float> recorded = capture.samples();
    const size_t from = capture.indexAt(start);
    Heard heard;
    for (size_t i = from; i < recorded.size(); ++i) {
        if (std::fabs(recorded[i]) > loud) {
            heard.startMs = ms(capture.timeOf(i) - start);
            break;
        }
    }
    // The start is checked over the clip's first half, so a lost end does not count as a lost
    // start; the end on its own.
    if (const auto at = locate(recorded, expected, from, from + rate / 2)) {
        heard.lost =
            static_cast<long long>(lostAtStart(recorded, expected, *at, expected.size() / 2));
        heard.tailLost = lostAtEnd(recorded, expected, *at);
    }
    return heard;
}

struct CutHeard
{
    double silenceMs = -1; // the cut -> silence at the server
    bool step = false;     // it ended with a jump, not the fade: a click
};

// play() a long tone, then the cut: how long until silence at the server, and whether the tone
// faded out or stopped with a step.
template <typename Cut>
CutHeard cutToSilence(const MonitorCapture& capture, ClipPlayer& player, Cut cut)
{
    queue(player, {"long"});
    player.controls().play();
    std::this_thread::sleep_for(400ms);
    const auto at = Clock::now();
    cut();
    capture.waitUntilRecorded(at + 500ms);
    player.waitUntilIdle(5s);
    const std::vector<float> recorded = capture.samples();
    const size_t from = capture.indexAt(at);
    const size_t end = endOfSound(recorded, from, capture.indexAt(at + 450ms), loud);
    // The 330 Hz tone at 0.5 moves by at most 0.024 from one sample to the next, and its 5 ms
    // fade by less; a cut without the fade jumps by up to 0.5.
    const size_t lookFrom = std::max(from, end > rate / 50 ? end - rate / 50 : 0);
    return {ms(capture.timeOf(end) - at), largestStep(recorded, lookFrom, end + 2) > 0.05f};
}

// The goals' load: a busy school laptop.
std::unique_ptr<BusyMachine> goalLoad()
{
    auto load = std::make_unique<BusyMachine>(4, 2048);
    std::printf("load busy_loops=%d disk_writers=1 touched_mb=2048\n", load->busyLoops());
    std::fflush(stdout);
    std::this_thread::sleep_for(1s);
    return load;
}

void timing(const MonitorCapture& capture)
{
    ClipDir clips;
    clips.addMp3("a", loudStart(440, 4410));
    clips.addMp3("long", loudStart(330, rate * 3));
    const std::vector<float> expected = offlineRender(clips, {"a"});

    std::vector<double> startMs;
    std::vector<long long> lost[4];
    long long tailLost = 0;
    const char* kinds[4] = {"fresh", "after_clear", "after_runout", "after_idle"};
    const int passes = qEnvironmentVariableIsSet("BENCH_PASSES")
                           ? qEnvironmentVariableIntValue("BENCH_PASSES")
                           : 20;
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    for (int i = 0; i < passes; ++i) {
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        waitForOutput(player);
        std::this_thread::sleep_for(100ms);
        std::vector<std::pair<int, Clock::time_point>> started;
        auto pass = [&](int kind) {
            queue(player, {"a"});
            started.emplace_back(kind, Clock::now());
            player.controls().play();
        };
        pass(0);
        std::this_thread::sleep_for(250ms); // ran out at the server; the stream still runs
        pass(2);
        std::this_thread::sleep_for(2000ms); // idle: the stream is corked
        pass(3);
        std::this_thread::sleep_for(300ms);
        queue(player, {"long"});
        player.controls().play();
        std::this_thread::sleep_for(300ms);
        player.currentPlaylist().clear();
        pass(1);
        player.waitUntilIdle(5s);
        for (const auto& [kind, start] : started) {
            const Heard heard = heardFrom(capture, expected, start);
            if (kind != 1) // after a clear the fade-out comes first
                startMs.push_back(heard.startMs);
            lost[kind].push_back(heard.lost);
            tailLost = std::max(tailLost, heard.tailLost < 0 ? 100000 : heard.tailLost);
            if (verbose)
                std::printf("  %s start_ms=%.2f lost=%lld tail_lost=%lld\n", kinds[kind],
                            heard.startMs, heard.lost, heard.tailLost);
        }
    }

    // Nothing playing: the stream is corked, so the sink may suspend.
    int corked = -1;
    {
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        waitForOutput(player);
        queue(player, {"a"});
        player.controls().play();
        player.waitUntilIdle(5s);
        std::this_thread::sleep_for(2s);
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        pactl.waitForFinished(5000);
        const QByteArray listing = pactl.readAllStandardOutput();
        corked = listing.contains("Corked: yes") ? 1 : listing.contains("Corked: no") ? 0 : -1;
    }

    // Cuts, a third each clear, stop and pause; half of them the first cut of a fresh stream,
    // which knows nothing yet of how its sink mixes, half on one long-lived stream.
    const int cutCount =
        qEnvironmentVariableIsSet("BENCH_CUTS") ? qEnvironmentVariableIntValue("BENCH_CUTS") : 300;
    std::vector<double> clearMs, stopMs, pauseMs, allMs;
    int steps = 0, cuts = 0;
    const auto cutBy = [&](ClipPlayer& player, int kind) {
        const CutHeard heard = cutToSilence(capture, player, [&] {
            if (kind == 0)
                player.currentPlaylist().clear();
            else if (kind == 1)
                player.stop();
            else {
                player.pause();
                std::this_thread::sleep_for(50ms);
                player.stop(); // heard as silence already
            }
        });
        (kind == 0 ? clearMs : kind == 1 ? stopMs : pauseMs).push_back(heard.silenceMs);
        allMs.push_back(heard.silenceMs);
        steps += heard.step;
        ++cuts;
        if (verbose)
            std::printf("  cut kind=%d silence_ms=%.2f step=%d\n", kind, heard.silenceMs,
                        heard.step);
    };
    for (int i = 0; i < cutCount / 2; ++i) {
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        waitForOutput(player);
        cutBy(player, i % 3);
    }
    {
        ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
        waitForOutput(player);
        for (int i = cutCount / 2; i < cutCount; ++i)
            cutBy(player, i % 3);
    }

    std::printf("idle corked=%d\n", corked);
    std::printf("server first_sample_ms=%.2f clear_ms=%.2f stop_ms=%.2f pause_ms=%.2f\n",
                median(startMs), median(clearMs), median(stopMs), median(pauseMs));
    long long lostWorst = 0;
    for (int k = 0; k < 4; ++k) {
        long long worst = 0, total = 0;
        for (long long v : lost[k]) {
            worst = std::max(worst, v < 0 ? 100000 : v);
            total += v < 0 ? 0 : v;
        }
        lostWorst = std::max(lostWorst, worst);
        std::printf("first_clip %s passes=%zu lost_max=%lld lost_total=%lld\n", kinds[k],
                    lost[k].size(), worst, total);
    }
    const double p99 = percentile(allMs, 0.99);
    const double worstCut = allMs.empty() ? -1 : *std::max_element(allMs.begin(), allMs.end());
    std::printf("goal clicks: %d in %d cuts (goal 0) %s\n", steps, cuts, met(steps == 0));
    std::printf("goal cut_silent_p99_ms: %.1f, worst %.1f (goal <= 50) %s\n", p99, worstCut,
                met(p99 >= 0 && p99 <= 50));
    std::printf("goal first_clip_samples_lost: %lld at the start, %lld at the end (goal 0) %s\n",
                lostWorst, tailLost, met(lostWorst == 0 && tailLost == 0));
    std::printf("goal enter_to_first_sample_median_ms: %.1f (goal <= 15) %s\n", median(startMs),
                met(median(startMs) >= 0 && median(startMs) <= 15));
    std::fflush(stdout);
}

// Wakes every millisecond and notes each wake-up more than 2 ms late, with its time.
class LatenessProbe
{
public:
    LatenessProbe() : thread_([this] { run(); }) {}
    ~LatenessProbe()
    {
        quit_ = true;
        thread_.join();
    }
    // The latest wake-up in [from, to], in ms (0 when none was over 2 ms late).
    double worstBetween(Clock::time_point from, Clock::time_point to) const
    {
        std::lock_guard lock(mutex_);
        double worst = 0;
        for (const auto& [at, lateMs] : late_)
            if (at >= from && at <= to)
                worst = std::max(worst, lateMs);
        return worst;
    }
    size_t countOver(double lateMs) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(late_.begin(), late_.end(),
                                                 [&](const auto& l) { return l.second > lateMs; }));
    }

private:
    void run()
    {
        while (!quit_) {
            const auto due = Clock::now() + 1ms;
            std::this_thread::sleep_until(due);
            const double late = ms(Clock::now() - due);
            if (late > 2) {
                std::lock_guard lock(mutex_);
                late_.emplace_back(due, late);
            }
        }
    }

    std::atomic<bool> quit_{false};
    mutable std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, double>> late_;
    std::thread thread_;
};

// One pass of `seconds` of 250 ms clips; the number of holes over 2 ms, or -1 when the pass
// was not found in the recording.
int dropouts(const MonitorCapture& capture, int seconds, int pass)
{
    // A continuous tone cut into 250 ms clips: nothing in the render is silent.
    ClipDir clips;
    QStringList keys;
    const size_t clipFrames = rate / 4;
    for (int i = 0; i < 8; ++i)
        clips.addMp3(QStringLiteral("t%1").arg(i), sine(220 + 55 * i, 0, clipFrames, rate, 1));
    for (int i = 0; i < seconds * 4; ++i)
        keys << QStringLiteral("t%1").arg(i % 8);
    const std::vector<float> expected = offlineRender(clips, keys);

    ClipPlayer player(fullVolume(), OutputTarget::system(), clips.folder());
    waitForOutput(player);
    std::this_thread::sleep_for(300ms);
    Clock::time_point start;
    LatenessProbe probe;
    {
        queue(player, keys);
        // BENCH_PREDECODED: every clip decoded before play, so a hole is the output's alone.
        if (qEnvironmentVariableIsSet("BENCH_PREDECODED"))
            player.waitUntilDecoded(10s);
        start = Clock::now();
        player.controls().play();
        player.waitUntilIdle(std::chrono::seconds(seconds + 30));
        std::this_thread::sleep_for(700ms);
    }
    capture.waitUntilRecorded(Clock::now());
    const std::vector<float> recorded = capture.samples();
    const size_t from = capture.indexAt(start);
    const auto at = locate(recorded, expected, from, from + rate);
    if (!at) {
        std::printf("dropouts pass=%d pass_found=0\n", pass);
        return -1;
    }
    const auto runs = silentRuns(recorded, *at, *at + expected.size(), rate / 500);
    size_t longest = 0;
    for (const auto& [where, length] : runs)
        longest = std::max(longest, length);
    const auto differs = firstDifference(recorded, expected, *at);
    std::printf("dropouts seconds=%d holes=%zu longest_ms=%.1f sample_exact=%d\n", seconds,
                runs.size(), longest * 1000.0 / rate, differs ? 0 : 1);
    std::printf("  pass %d: the probe thread woke over 10 ms late %zu times\n", pass,
                probe.countOver(10));
    for (const auto& [where, length] : runs) {
        const auto heardAt = capture.timeOf(where);
        std::printf("  hole at %.3f s, %.1f ms; probe thread late up to %.1f ms in the 100 ms "
                    "before\n",
                    (where - *at) / double(rate), length * 1000.0 / rate,
                    probe.worstBetween(heardAt - 100ms, heardAt));
    }
    if (differs)
        std::printf("  first difference at %.3f s\n", (*differs - *at) / double(rate));
    std::fflush(stdout);
    return static_cast<int>(runs.size());
}

int envOr(const char* name, int otherwise)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : otherwise;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode != QLatin1String("goals") && mode != QLatin1String("timing") &&
        mode != QLatin1String("dropouts")) {
        std::fprintf(stderr, "usage: bench_server goals | timing | dropouts [SECONDS]\n");
        return 2;
    }
    PrivateSoundServer server;
    if (!server.start())
        return 1;
    MonitorCapture capture;
    if (!capture.waitUntilSteady())
        return 1;
    if (mode == QLatin1String("timing")) {
        timing(capture);
        return 0;
    }
    const auto load = goalLoad();
    if (mode == QLatin1String("dropouts"))
        return dropouts(capture, args.size() > 2 ? args[2].toInt() : 60, 1) < 0 ? 1 : 0;
    timing(capture);
    const int seconds = envOr("BENCH_SECONDS", 60), passes = envOr("BENCH_DROPOUT_PASSES", 3);
    int holes = 0;
    bool found = true;
    for (int pass = 1; pass <= passes; ++pass) {
        const int h = dropouts(capture, seconds, pass);
        found = found && h >= 0;
        holes += std::max(h, 0);
    }
    std::printf("goal holes_over_2ms: %d in %d passes of %d s (goal 0) %s\n", holes, passes,
                seconds, met(found && holes == 0));
    return 0;
}
