#include "WavFileOutput.h"

#include "Clip.h"
#include "Error.h"
#include "PlaybackQueue.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sndfile.h>

namespace ljudora {

namespace {
constexpr int bytesPerFrame = 2 * outputChannels;

QString sndfileError(SNDFILE* file)
{
    return QString::fromLocal8Bit(sf_strerror(file));
}
} // namespace

void WavFileOutput::SndfileCloser::operator()(sf_private_tag* file) const
{
    sf_close(file);
}

WavFileOutput::WavFileOutput(const QString& path, PlaybackQueue& queue) : queue_(queue), path_(path)
{
    SF_INFO info{};
    info.samplerate = outputRate;
    info.channels = outputChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile opens the file write-only (so a closed pipe is an error, never a wait) and
    // refuses a pipe for WAV, whose header is written last.
    file_.reset(sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info));
    if (!file_)
        throw PlayerError(QStringLiteral("cannot write %1: %2").arg(path, sndfileError(nullptr)));
    thread_ = std::thread([this] { run(); });
}

WavFileOutput::~WavFileOutput()
{
    // Nobody is left to ask failure() after this: a close that fails says so itself.
    const bool failedBefore = failed_;
    close();
    if (failed_ && !failedBefore)
        std::fprintf(stderr, "ljudora: %s\n", qUtf8Printable(failure()));
}

void WavFileOutput::close()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    quitNow_ = true;
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (!file_)
        return;
    if (const int error = sf_close(file_.release()); error != 0)
        fail(QStringLiteral("cannot close %1: %2")
                 .arg(path_, QString::fromLocal8Bit(sf_error_number(error))));
}

QString WavFileOutput::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void WavFileOutput::fail(const QString& why)
{
    std::lock_guard lock(mutex_);
    if (failure_.isEmpty())
        failure_ = why;
    failed_ = true;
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
        updateHeader();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void WavFileOutput::writeFrames(const float* interleaved, size_t frames)
{
    if (failed_ || frames == 0)
        return;
    // Refused before it is written: a header past 4 GiB would wrap and misstate the file.
    if (dataBytes_ + frames * bytesPerFrame > maxDataBytes)
        return fail(QStringLiteral("cannot write %1: a WAV file holds at most 4 GiB").arg(path_));
    std::int16_t pcm[1024 * outputChannels];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(frames - done, 1024);
        for (size_t i = 0; i < n * outputChannels; ++i) {
            const float s = std::clamp(interleaved[done * outputChannels + i], -1.0f, 1.0f);
            pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        }
        if (sf_writef_short(file_.get(), pcm, static_cast<sf_count_t>(n)) !=
            static_cast<sf_count_t>(n))
            return fail(
                QStringLiteral("cannot write %1: %2").arg(path_, sndfileError(file_.get())));
        dataBytes_ += n * bytesPerFrame;
        done += n;
    }
}

void WavFileOutput::updateHeader()
{
    if (failed_)
        return;
    sf_command(file_.get(), SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        fail(QStringLiteral("cannot write %1: %2").arg(path_, sndfileError(file_.get())));
}

} // namespace ljudora
