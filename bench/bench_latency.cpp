// From play() to the first sample at the sound server, and the same for a peer (espeak-ng
// spelling the word out), on a private PulseAudio server with a null sink whose monitor is
// recorded. Prints medians of 20 in milliseconds.

#include "ClipPlayer.h"
#include "TalkPass.h"
#include "fixtures/ClipDir.h"
#include "fixtures/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>

using namespace ljudora;
using namespace ljudora::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rate = 44100;
constexpr size_t chunkFrames = 32;
constexpr float threshold = 0.01f;
constexpr int rounds = 20;

// Records the sink's monitor and notes when the first loud sample after a mark was played.
class MonitorRecorder
{
public:
    MonitorRecorder()
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = chunkFrames * sizeof(float);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "ljudora-bench", PA_STREAM_RECORD, "ljudora_test.monitor",
                                "monitor", &format, nullptr, &attr, &error);
        if (!stream_)
            throw std::runtime_error(pa_strerror(error));
        thread_ = std::thread([this] { run(); });
    }
    ~MonitorRecorder()
    {
        quit_ = true;
        thread_.join();
        pa_simple_free(stream_);
    }

    void arm(Clock::time_point since)
    {
        std::lock_guard lock(mutex_);
        since_ = since;
        found_.reset();
    }
    std::optional<Clock::time_point> firstLoudSample()
    {
        std::lock_guard lock(mutex_);
        return found_;
    }

private:
    void run()
    {
        float buffer[chunkFrames];
        while (!quit_) {
            int error = 0;
            if (pa_simple_read(stream_, buffer, sizeof buffer, &error) < 0)
                return;
            const auto readAt = Clock::now();
            std::lock_guard lock(mutex_);
            if (!since_ || found_)
                continue;
            for (size_t i = 0; i < chunkFrames; ++i) {
                if (std::fabs(buffer[i]) < threshold)
                    continue;
                const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
                const auto played = readAt - std::chrono::microseconds(latency) -
                                    std::chrono::microseconds((chunkFrames - i) * 1000000 / rate);
                if (played >= *since_)
                    found_ = played;
                break;
            }
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::optional<Clock::time_point> since_;
    std::optional<Clock::time_point> found_;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Waits for the first loud sample after `start`; -1 when none came.
double waitForSound(MonitorRecorder& recorder, Clock::time_point start)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (const auto at = recorder.firstLoudSample())
            return ms(*at - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    MonitorRecorder recorder;
    ClipDir tone;
    tone.addTone("a", 440, 4410);

    std::vector<double> toneMs, wordMs, peerMs;
    {
        ClipPlayer player(PlayerSettings{}, OutputTarget::system(), tone.folder());
        ClipPlayer shipped(PlayerSettings{}, OutputTarget::system());
        while (!player.status().outputAvailable || !shipped.status().outputAvailable)
            QThread::msleep(10);
        QThread::msleep(300);
        PlainTalkState cells;
        PlainTextBox box;
        TalkPass pass(cells.cells(), box, shipped);

        for (int i = 0; i < rounds; ++i) {
            player.currentPlaylist().appendItem(player.newMedia(ClipDir::clipPath("a")));
            const auto start = Clock::now();
            recorder.arm(start);
            player.controls().play();
            toneMs.push_back(waitForSound(recorder, start));
            player.waitUntilIdle(std::chrono::seconds(5));
            QThread::msleep(400);

            box.setText(QStringLiteral("back"));
            const auto passStart = Clock::now();
            recorder.arm(passStart);
            pass.run();
            wordMs.push_back(waitForSound(recorder, passStart));
            shipped.waitUntilIdle(std::chrono::seconds(5));
            QThread::msleep(400);
        }
    }
    for (int i = 0; i < rounds; ++i) {
        QProcess espeak;
        const auto start = Clock::now();
        recorder.arm(start);
        espeak.start(
            "espeak-ng",
            {"-v", "sv", "-m", "<speak><say-as interpret-as=\"characters\">back</say-as></speak>"});
        peerMs.push_back(waitForSound(recorder, start));
        espeak.waitForFinished(10000);
        QThread::msleep(300);
    }
    std::printf("latency tone_play_ms=%.2f word_pass_ms=%.2f espeak_ms=%.2f\n", median(toneMs),
                median(wordMs), median(peerMs));
    return 0;
}
