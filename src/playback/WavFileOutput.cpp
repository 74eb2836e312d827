#include "WavFileOutput.h"

#include "Clip.h"
#include "Error.h"
#include "PlaybackQueue.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ljudora {

namespace {
constexpr int bytesPerSample = 2;

void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = v & 0xff;
    p[1] = v >> 8;
}
void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}

std::array<unsigned char, 44> header(unsigned long long dataBytes)
{
    const auto data =
        static_cast<std::uint32_t>(std::min<unsigned long long>(dataBytes, 0xffffffd0u));
    std::array<unsigned char, 44> bytes{};
    unsigned char* h = bytes.data();
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, outputChannels);
    put32(h + 24, outputRate);
    put32(h + 28, outputRate * outputChannels * bytesPerSample);
    put16(h + 32, outputChannels * bytesPerSample);
    put16(h + 34, 8 * bytesPerSample);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    return bytes;
}
} // namespace

WavFileOutput::WavFileOutput(const QString& path, PlaybackQueue& queue)
    : queue_(queue), path_(path), file_(std::fopen(QFile::encodeName(path).constData(), "w+b"))
{
    if (!file_)
        throw PlayerError(QStringLiteral("cannot write %1: %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    const auto h = header(0);
    writeOrFail(h.data(), h.size());
    thread_ = std::thread([this] { run(); });
}

WavFileOutput::~WavFileOutput()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    quitNow_ = true;
    changed_.notify_all();
    thread_.join();
    finishHeader();
    // Nobody is left to ask failure() after this: a close that fails says so itself.
    const bool failedBefore = failed_;
    if (std::fclose(file_.release()) != 0)
        fail("close");
    if (failed_ && !failedBefore)
        std::fprintf(stderr, "ljudora: %s\n", qUtf8Printable(failure()));
}

QString WavFileOutput::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void WavFileOutput::fail(const char* what)
{
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    std::lock_guard lock(mutex_);
    if (failure_.isEmpty())
        failure_ = QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(what), path_, why);
    failed_ = true;
}

void WavFileOutput::writeOrFail(const void* data, size_t bytes)
{
    if (failed_)
        return;
    if (std::fwrite(data, 1, bytes, file_.get()) != bytes)
        fail("write");
}

void WavFileOutput::wake()
{
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    changed_.notify_all();
}

bool WavFileOutput::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return !wakeRequested_ && !busy_; });
}

void WavFileOutput::run()
{
    constexpr size_t chunk = 1024;
    float buffer[chunk * outputChannels];
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return wakeRequested_ || quit_; });
        if (quit_)
            return;
        wakeRequested_ = false;
        busy_ = true;
        lock.unlock();
        // Closing the player stops the writing even with hours of clips still queued.
        for (bool more = true; more && !quitNow_;) {
            const PlaybackQueue::Rendered r = queue_.render(buffer, chunk);
            writeFrames(buffer, r.frames);
            more = r.stillActive;
            // A file has no clock: wait for a clip still decoding instead of writing a gap.
            if (r.waitingForClip)
                queue_.waitForClip(std::chrono::milliseconds(100));
        }
        finishHeader();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void WavFileOutput::writeFrames(const float* interleaved, size_t frames)
{
    std::int16_t pcm[1024 * outputChannels];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(frames - done, 1024);
        for (size_t i = 0; i < n * outputChannels; ++i) {
            const float s = std::clamp(interleaved[done * outputChannels + i], -1.0f, 1.0f);
            const long v = std::lround(s * 32767.0f);
            const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            unsigned char* p = reinterpret_cast<unsigned char*>(&pcm[i]);
            put16(p, sample);
        }
        writeOrFail(pcm, n * outputChannels * bytesPerSample);
        dataBytes_ += n * outputChannels * bytesPerSample;
        done += n;
    }
}

void WavFileOutput::finishHeader()
{
    if (failed_)
        return;
    const auto h = header(dataBytes_);
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0)
        return fail("seek in");
    writeOrFail(h.data(), h.size());
    if (std::fseek(file_.get(), 0, SEEK_END) != 0)
        return fail("seek in");
    if (!failed_ && std::fflush(file_.get()) != 0)
        fail("write");
}

} // namespace ljudora
