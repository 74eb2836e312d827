// The player as heard at a sound server: a private PulseAudio with a null sink whose monitor is
// recorded with a 10 ms latency (warmed for over 2 s first), compared sample for sample with
// the offline render of the same playlist.
//   bench_server timing     first-clip loss over 20 passes (BENCH_PASSES) each after a fresh
//                           start, a clear, a run-out and an idle spell; play -> first sample;
//                           300 cuts (BENCH_CUTS), half the first of a fresh stream: clicks and
//                           cut -> silence (medians, 99th percentile), each against its goal
//   bench_server dropouts   a 60 s pass (240 clips) while 3 busy loops per usable core and a
//                           disk writer run; silent runs over 2 ms and where the audio first
//                           differs from the render

#include "ClipPlayer.h"
#include "fixtures/BusyMachine.h"
#include "fixtures/ClipDir.h"
#include "fixtures/MonitorCapture.h"
#include "fixtures/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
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
    double startMs = -1; // play() -> first loud sample at the server
    long long lost = -1; // samples of the clip missing at its start
};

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
    if (const auto at = locate(recorded, expected, from, from + rate / 2))
        heard.lost = static_cast<long long>(lostAtStart(recorded, expected, *at));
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

int timing()
{
    PrivateSoundServer server;
    if (!server.start())
        return 1;
    MonitorCapture capture;
    if (!capture.waitUntilSteady())
        return 1;
    ClipDir clips;
    clips.addMp3("a", loudStart(440, 4410));
    clips.addMp3("long", loudStart(330, rate * 3));
    const std::vector<float> expected = offlineRender(clips, {"a"});

    std::vector<double> startMs;
    std::vector<long long> lost[4];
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
            if (verbose)
                std::printf("  %s start_ms=%.2f lost=%lld\n", kinds[kind], heard.startMs,
                            heard.lost);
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
    std::printf("goal first_clip_samples_lost: %lld (goal 0) %s\n", lostWorst, met(lostWorst == 0));
    std::printf("goal enter_to_first_sample_median_ms: %.1f (goal <= 15) %s\n", median(startMs),
                met(median(startMs) >= 0 && median(startMs) <= 15));
    return 0;
}

int dropouts(int seconds)
{
    PrivateSoundServer server;
    if (!server.start())
        return 1;
    MonitorCapture capture;
    if (!capture.waitUntilSteady())
        return 1;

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
    {
        BusyMachine load(3);
        std::printf("load busy_loops=%d disk_writers=1\n", load.busyLoops());
        std::this_thread::sleep_for(500ms);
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
        std::printf("dropouts pass_found=0\n");
        return 1;
    }
    const auto runs = silentRuns(recorded, *at, *at + expected.size(), rate / 500);
    size_t longest = 0;
    for (const auto& [where, length] : runs)
        longest = std::max(longest, length);
    const auto differs = firstDifference(recorded, expected, *at);
    std::printf("dropouts seconds=%d holes=%zu longest_ms=%.1f sample_exact=%d\n", seconds,
                runs.size(), longest * 1000.0 / rate, differs ? 0 : 1);
    std::printf("goal holes_over_2ms: %zu in %d s (goal 0) %s\n", runs.size(), seconds,
                met(runs.empty()));
    for (const auto& [where, length] : runs)
        std::printf("  hole at %.3f s, %.1f ms\n", (where - *at) / double(rate),
                    length * 1000.0 / rate);
    if (differs)
        std::printf("  first difference at %.3f s\n", (*differs - *at) / double(rate));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("timing"))
        return timing();
    if (args.value(1) == QLatin1String("dropouts"))
        return dropouts(args.size() > 2 ? args[2].toInt() : 60);
    std::fprintf(stderr, "usage: bench_server timing | dropouts [SECONDS]\n");
    return 2;
}
