/*
 * Encodes a mono clip to MP3 with LAME and puts the bytes on disk so that the target name holds
 * either its former content or the whole new file. writeClip() finishes encoding in memory before
 * it touches the folder, so a failed encode creates no file. TemporaryFile owns the descriptor and
 * the temporary name: write() comes before replace(), which ends its use. removeStrayTemporaries()
 * is for names left behind when the destructor never ran.
 */
#include "Mp3Encoder.h"

#include "ClipError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <lame/lame.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ljudora::clips {

namespace {

struct LameCloser
{
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

[[noreturn]] void encodeFailed(const char* what)
{
    throw ClipError(ClipError::Kind::EncodeFailed, std::string("MP3 encoding failed: ") + what);
}

class TemporaryFile
{
public:
    // The temporary file shares the target's folder because rename() works only within one file
    // system.
    explicit TemporaryFile(const std::filesystem::path& target)
        : path_((target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string())
    {
        // mkstemp() writes the name it chose over the X's, so path_ is the real name from here on.
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0)
            fail("cannot create a file in the folder");
    }
    // Runs on success and on an exception alike; fd_ and renamed_ tell what is left to undo.
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.c_str());
    }
    // A copy would close the same descriptor and remove the same name a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::span<const unsigned char> bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // write() may take only part of the bytes, so the loop goes on from what was accepted;
            // a call interrupted by a signal is simply repeated.
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail("cannot write the clip");
            done += static_cast<std::size_t>(n);
        }
    }

    // The order matters: mode and sync need the open descriptor, and the data must be on disk
    // before the rename, or a crash could leave the target name on an incomplete file.
    void replace(const std::filesystem::path& target)
    {
        // mkstemp makes it private; a clip is readable like any file the user saves.
        if (::fchmod(fd_, 0644) != 0 || ::fsync(fd_) != 0)
            fail("cannot write the clip");
        // Given up before close(), so that the destructor does not close the number again if
        // close() reports an error.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail("cannot write the clip");
        if (::rename(path_.c_str(), target.c_str()) != 0)
            fail("cannot put the clip in place");
        // The temporary name is gone now, and the destructor must not unlink it.
        renamed_ = true;
    }

private:
    // Reads errno, so it has to be called directly after the call that failed.
    [[noreturn]] static void fail(const char* what)
    {
        throw ClipError(ClipError::Kind::WriteFailed,
                        std::string(what) + " (" + std::strerror(errno) + ")");
    }

    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

} // namespace

std::vector<unsigned char> encodeMp3(const MonoAudio& clip, int kbps)
{
    if (clip.rate != clipRate)
        encodeFailed("not at the clip rate");
    Lame lame(lame_init());
    if (!lame)
        encodeFailed("no encoder");
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), clipRate);
    // Set explicitly, as LAME may otherwise choose a lower output rate to suit the bit rate.
    lame_set_out_samplerate(lame.get(), clipRate);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1); // the Xing/LAME frame: delay and padding
    lame_set_findReplayGain(lame.get(), 0);
    // Settings take effect here, so all of them have to be made before this call.
    if (lame_init_params(lame.get()) < 0)
        encodeFailed("bad settings");
    // lame_init_params() sets an input scale of 0.95 (0.45 dB quieter) for headroom of its own;
    // the pipeline keeps the headroom, so undo it: the level measured is the level that plays.
    const float unscale = 1.0f / lame_get_scale(lame.get());
    // A copy, as the caller's clip is const. A scale of 0.95 is undone by a factor of about 1.053.
    std::vector<float> samples(clip.samples);
    for (float& s : samples)
        s *= unscale;

    const auto count = static_cast<int>(clip.samples.size());
    // LAME asks for 1.25 bytes a sample plus 7200 in the worst case; the rest is room for the
    // flush, which appends to the same buffer.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(1.25 * count + 7200 + 16384));
    const int body = lame_encode_buffer_ieee_float(lame.get(), samples.data(), nullptr, count,
                                                   mp3.data(), static_cast<int>(mp3.size()));
    if (body < 0)
        encodeFailed("the encoder refused the samples");
    // Writes out the frames LAME still holds, after the body and within the space that remains.
    const int tail =
        lame_encode_flush(lame.get(), mp3.data() + body, static_cast<int>(mp3.size()) - body);
    if (tail < 0)
        encodeFailed("the encoder could not finish");
    mp3.resize(static_cast<std::size_t>(body + tail));
    // The encoder left room for the tag frame at the start; now that the delay and padding are
    // known, write it there.
    unsigned char tag[4096];
    // For a buffer that is too small LAME returns the size it needs, hence the comparison with
    // sizeof tag.
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > sizeof tag || tagSize > mp3.size())
        encodeFailed("no LAME tag");
    // Overwrites the reserved frame rather than inserting one, so the length stays the same.
    std::copy(tag, tag + tagSize, mp3.begin());
    return mp3;
}

void writeFileAtomically(const std::filesystem::path& target, std::span<const unsigned char> bytes)
{
    TemporaryFile file(target);
    file.write(bytes);
    file.replace(target);
}

int removeStrayTemporaries(const std::filesystem::path& folder, std::chrono::seconds age)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    // Taken from the file clock, the one last_write_time() is measured in.
    const auto before = fs::file_time_type::clock::now() - age;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The temporary name of a file NAME: "." NAME "." and six characters of mkstemp().
        if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.' ||
            name.find(".mp3.") != name.size() - 11)
            continue;
        // Separate from the loop's error, so that one file that vanishes or cannot be read does
        // not end the scan.
        std::error_code e;
        // symlink_status() does not follow links, so a link is never removed. The check of e has
        // to follow last_write_time(), which returns the earliest possible time on failure and
        // would make the file look old.
        if (fs::is_regular_file(fs::symlink_status(it->path(), e)) &&
            fs::last_write_time(it->path(), e) < before && !e && fs::remove(it->path(), e))
            ++removed;
    }
    return removed;
}

void writeClip(const std::filesystem::path& target, const MonoAudio& clip)
{
    const std::vector<unsigned char> mp3 = encodeMp3(clip);
    writeFileAtomically(target, mp3);
}

} // namespace ljudora::clips
