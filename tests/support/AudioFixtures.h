#pragma once

#include <QString>
#include <vector>

namespace ljudora::test {

struct Pcm
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    std::vector<float> channel(int c) const;
};

// A sine from time `start` (seconds), `frames` long, all channels the same.
Pcm sine(double frequency, double start, size_t frames, int rate, int channels,
         double amplitude = 0.5);

void writeWav(const QString& path, const Pcm& pcm);
Pcm readWav(const QString& path);

// Encodes a WAV file with lame (which writes the LAME tag with delay and padding).
void encodeMp3(const QString& wavPath, const QString& mp3Path, int kbps);
// Writes `pcm` as an MP3 file.
void writeMp3(const QString& mp3Path, const Pcm& pcm, int kbps = 128);

} // namespace ljudora::test
