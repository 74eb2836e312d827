/*
 * Decodes a whole recording into memory through libsndfile and hands the interleaved samples to
 * mixToMono() with their channel count and rate. Refusals are thrown as ClipError, cheapest test
 * first: the path, the open, the header, then the samples as they arrive. The handle sits in a
 * unique_ptr, so each throw after the open still closes the file.
 */
#include "AudioFile.h"

#include "ClipError.h"

#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

namespace ljudora::clips {

namespace {

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using Sndfile = std::unique_ptr<SNDFILE, SndfileCloser>;

} // namespace

MonoAudio readAudioFile(const std::filesystem::path& file, double maxSeconds)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw ClipError(ClipError::Kind::Unreadable, std::filesystem::exists(file, error)
                                                         ? "not a regular file"
                                                         : "no such file");
    SF_INFO info{};
    Sndfile sound(sf_open(file.c_str(), SFM_READ, &info));
    // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
    if (!sound)
        throw ClipError(ClipError::Kind::Unreadable,
                        std::string("not a sound file this program reads (") +
                            sf_strerror(nullptr) + ")");
    if (info.channels < 1 || info.samplerate < 1)
        throw ClipError(ClipError::Kind::NoAudio, "no audio in the file");
    // The limit counts frames, not single samples: 60 s at 44100 Hz is 2646000, for mono and
    // stereo alike.
    const auto maxFrames = static_cast<sf_count_t>(maxSeconds * info.samplerate);
    // Some formats do not know their length before they are read; the cap holds for those too.
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX)
        throw ClipError(ClipError::Kind::TooLong, "too long for a letter sound");

    std::vector<float> interleaved;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(sound.get(), chunk.data(), 4096);
        if (got <= 0)
            break;
        total += got;
        if (total > maxFrames)
            throw ClipError(ClipError::Kind::TooLong, "too long for a letter sound");
        // got counts frames and the vector holds floats: 4096 stereo frames append 8192 floats. A
        // short last read leaves older samples further on in chunk, so the range ends by got and
        // not at chunk.end().
        interleaved.insert(interleaved.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    // The loop stops the same way at the end of the file and on a decoding error, so the handle is
    // asked which it was.
    if (sf_error(sound.get()) != SF_ERR_NO_ERROR)
        throw ClipError(ClipError::Kind::Unreadable,
                        std::string("damaged sound file (") + sf_strerror(sound.get()) + ")");
    if (total == 0)
        throw ClipError(ClipError::Kind::NoAudio, "no audio in the file");
    return mixToMono(interleaved, info.channels, info.samplerate);
}

} // namespace ljudora::clips
