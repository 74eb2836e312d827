// From play() to the first sample at the sound server, and the same for a peer (espeak-ng
// spelling the word out), on a private PulseAudio server with a null sink whose monitor is
// recorded. Prints medians of 20 in milliseconds.

#include "ClipPlayer.h"
#include "TalkPass.h"
#include "fixtures/ClipDir.h"
#include "fixtures/MonitorCapture.h"
#include "fixtures/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

using namespace ljudora;
using namespace ljudora::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float threshold = 0.01f;
constexpr int rounds = 20;

// Takes a copy to sort. An even count averages the two middle values (20 figures: indexes 10 and
// 9); an odd count picks the same index twice. Empty input gives -1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The first loud sample played after `start`, in ms from it; -1 when none came within 5 s.
double waitForSound(const MonitorCapture& capture, Clock::time_point start)
{
    // The 5 s run from this call, not from `start`, so time spent in play() or run() does not
    // shorten the wait.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    size_t from = capture.indexAt(start);
    while (Clock::now() < deadline) {
        const std::vector<float> recorded = capture.samples();
        for (size_t i = from; i < recorded.size(); ++i) {
            if (std::fabs(recorded[i]) >= threshold)
                return ms(capture.timeOf(i) - start);
        }
        // What has been searched is not searched again. The max keeps `from` at the index of
        // `start` while the recording has not yet got that far; otherwise older sound could be
        // taken for the new one.
        from = std::max(from, recorded.size());
        QThread::msleep(5);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrivateSoundServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_latency: could not start a private PulseAudio\n");
        return 1;
    }
    MonitorCapture capture;
    if (!capture.waitUntilSteady()) {
        std::fprintf(stderr, "bench_latency: the sink did not come up to pace\n");
        return 1;
    }
    ClipDir tone;
    tone.addTone("a", 440, 4410);

    std::vector<double> toneMs, wordMs, peerMs;
    {
        // Both players live only in this scope, so they are gone before the espeak-ng rounds
        // begin.
        ClipPlayer player(PlayerSettings{}, OutputTarget::system(), tone.folder());
        ClipPlayer shipped(PlayerSettings{}, OutputTarget::system());
        // Both outputs must be up first, or the first rounds would also time the connecting.
        while (!player.status().outputAvailable || !shipped.status().outputAvailable)
            QThread::msleep(10);
        QThread::msleep(300);
        PlainTalkState cells;
        PlainTextBox box;
        TalkPass pass(cells.cells(), box, shipped);

        for (int i = 0; i < rounds; ++i) {
            // Queued before the clock starts, so the tone figure covers play() alone. The word
            // figure below covers the whole pass, queueing included.
            player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
            const auto start = Clock::now();
            player.controls().play();
            toneMs.push_back(waitForSound(capture, start));
            player.waitUntilIdle(std::chrono::seconds(5));
            // waitForSound takes the first loud sample after its start, so the tail of this clip
            // must have left the recording before the next round is timed.
            QThread::msleep(400);

            box.setText(u"back");
            const auto passStart = Clock::now();
            pass.run();
            wordMs.push_back(waitForSound(capture, passStart));
            shipped.waitUntilIdle(std::chrono::seconds(5));
            QThread::msleep(400);
        }
    }
    for (int i = 0; i < rounds; ++i) {
        QProcess espeak;
        // The clock starts before the process does, so the peer's figure includes launching the
        // program.
        const auto start = Clock::now();
        espeak.start(
            "espeak-ng",
            {"-v", "sv", "-m", "<speak><say-as interpret-as=\"characters\">back</say-as></speak>"});
        peerMs.push_back(waitForSound(capture, start));
        espeak.waitForFinished(10000);
        QThread::msleep(300);
    }
    std::printf("latency tone_play_ms=%.2f word_pass_ms=%.2f espeak_ms=%.2f\n", median(toneMs),
                median(wordMs), median(peerMs));
    return 0;
}
