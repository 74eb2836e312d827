#pragma once

#include <stdexcept>
#include <string>

namespace ljudora::clips {

// Why a recording cannot become a clip. The message is one plain English line naming the
// problem (not the file: the caller knows which file it handed in); kind() lets a caller word
// it in its own language.
class ClipError : public std::runtime_error
{
public:
    enum class Kind
    {
        Unreadable,   // missing, not a file we can open, not a sound format libsndfile reads
        NoAudio,      // a sound file without a single sample
        Silent,       // nothing louder than the silence threshold
        Clipped,      // the recording hit full scale: it was too loud when made
        TooLong,      // longer than the limit for one clip
        TooShort,     // less sound than any letter sound holds
        BadSamples,   // samples that are not numbers, infinite, or far beyond full scale
        Truncated,    // the file ends before its own header says it does
        EncodeFailed, // the MP3 encoder refused
        WriteFailed,  // the finished clip could not be written
    };

    ClipError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace ljudora::clips
