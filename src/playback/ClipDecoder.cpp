/*
 * Turns an open MP3 file into mono float samples at outputRate. Size is checked before libmpg123
 * sees the file and length while decoding, so oversized input is dropped early. The decoded
 * channels are averaged, resampled and clamped, and each failure found on the way leaves as an
 * Error with a short reason.
 */
#include "ClipDecoder.h"

#include "ClipError.h"
#include "Error.h"
#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mpg123.h>
#include <mutex>
#include <sys/stat.h>

namespace ljudora {

namespace {

struct HandleDeleter
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

Handle newHandle()
{
    // mpg123_init runs once per process, even if several threads ask for their first handle
    // together.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        throw Error(QStringLiteral("decoder unavailable: %1")
                        .arg(QString::fromUtf8(mpg123_plain_strerror(error))));
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    // Take the file's own rate and channel count as float; mixing and resampling are ours,
    // so every clip ends up in exactly the same format.
    mpg123_format_none(handle.get());
    // With the accepted formats just cleared, each rate the library supports is enabled again, but
    // for 32-bit float only.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return handle;
}

[[noreturn]] void fail(mpg123_handle* handle, const char* what)
{
    const char* reason = handle ? mpg123_strerror(handle) : "";
    throw Error(QStringLiteral("%1 (%2)").arg(QLatin1String(what), QString::fromUtf8(reason)));
}

} // namespace

std::shared_ptr<const ClipAudio> ClipDecoder::decode(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        throw Error(QStringLiteral("not readable"));
    if (st.st_size == 0)
        throw Error(QStringLiteral("empty file"));
    if (st.st_size > maxFileBytes)
        throw Error(QStringLiteral("too large for a clip"));

    Handle handle = newHandle();
    // The descriptor stays the caller's: mpg123_close does not close one passed in this way.
    if (mpg123_open_fd(handle.get(), fd) != MPG123_OK)
        fail(handle.get(), "not an MP3 file");

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        fail(handle.get(), "not an MP3 file");
    if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || rate <= 0)
        throw Error(QStringLiteral("unsupported MP3 format"));

    // At 44100 Hz the 30 seconds allowed come to 1,323,000 frames.
    const auto maxFrames = static_cast<size_t>(maxSeconds * rate);
    std::vector<float> mono;
    float buffer[4096];
    for (;;) {
        size_t bytes = 0;
        const int result = mpg123_read(handle.get(), buffer, sizeof buffer, &bytes);
        // A full buffer of 4096 floats is 4096 mono frames or 2048 stereo ones. The frames are
        // stored before result is examined, so those arriving together with MPG123_DONE are kept.
        const size_t frames = bytes / sizeof(float) / channels;
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += buffer[i * channels + c];
            mono.push_back(sum / channels);
        }
        // Checked after each read, so memory use stops growing at most one buffer past the limit.
        if (mono.size() > maxFrames)
            throw Error(QStringLiteral("too long for a clip"));
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT)
            throw Error(QStringLiteral("format changes inside the file"));
        if (result != MPG123_OK)
            fail(handle.get(), "damaged MP3 file");
    }
    if (mono.empty())
        throw Error(QStringLiteral("no audio in the file"));

    auto audio = std::make_shared<ClipAudio>();
    try {
        audio->samples = clips::resample(mono, static_cast<int>(rate), outputRate);
    } catch (const clips::ClipError& e) { // the player's callers know one error type
        throw Error(QString::fromStdString(e.what()));
    }
    // Lossy decoding and resampling can both overshoot full scale, while ClipAudio promises -1..1.
    for (float& s : audio->samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return audio;
}

} // namespace ljudora
