/*
 * Makes test audio as interleaved float PCM and moves it through files: 16-bit WAV is written and
 * read here, while MP3 comes from running the external lame program on a WAV. Writer and reader
 * share the scale 32767, so a sample within ±1 survives the round trip to within one 16-bit step.
 * A file that cannot be opened or a failed encoding throws std::runtime_error.
 */
#include "AudioFixtures.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ljudora::test {

std::vector<float> Pcm::channel(int c) const
{
    std::vector<float> out;
    out.reserve(frames());
    for (size_t i = 0; i < frames(); ++i)
        out.push_back(samples[i * channels + c]);
    return out;
}

// The phase comes from absolute time, so tones made in pieces join without a jump: at 44100 Hz,
// 44100 frames from start 0 are continued by a call with start 1.
Pcm sine(double frequency, double start, size_t frames, int rate, int channels, double amplitude)
{
    Pcm pcm{rate, channels, {}};
    for (size_t i = 0; i < frames; ++i) {
        const double t = start + static_cast<double>(i) / rate;
        const auto v =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * t));
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(v);
    }
    return pcm;
}

void writeWav(const QString& path, const Pcm& pcm)
{
    QByteArray data;
    for (float s : pcm.samples) {
        // Clamped before scaling, as a louder value could overflow qint16: 0.5 becomes 16384, 2.0
        // becomes 32767.
        const auto v = static_cast<qint16>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    QByteArray h(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    h.replace(0, 4, "RIFF");
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the data.
    put32(4, 36 + data.size());
    h.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1);
    put16(22, pcm.channels);
    put32(24, pcm.rate);
    put32(28, pcm.rate * pcm.channels * 2);
    put16(32, pcm.channels * 2);
    put16(34, 16);
    h.replace(36, 4, "data");
    put32(40, data.size());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write wav");
    f.write(h + data);
}

Pcm readWav(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read wav");
    const QByteArray all = f.readAll();
    if (all.size() < 44 || !all.startsWith("RIFF"))
        throw std::runtime_error("not a wav file");
    Pcm pcm;
    // Chunks start after the 12 bytes of "RIFF", size and "WAVE"; those with other ids are skipped
    // by their size.
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(all.constData() + at + 4);
        if (id == "fmt ") {
            pcm.channels = qFromLittleEndian<quint16>(all.constData() + at + 10);
            pcm.rate = static_cast<int>(qFromLittleEndian<quint32>(all.constData() + at + 12));
        } else if (id == "data") {
            const char* p = all.constData() + at + 8;
            // Capped at the bytes left, so a cut-off file yields the whole samples it still has.
            const qsizetype n = std::min<qsizetype>(size, all.size() - at - 8) / 2;
            for (qsizetype i = 0; i < n; ++i)
                pcm.samples.push_back(qFromLittleEndian<qint16>(p + 2 * i) / 32767.0f);
            break;
        }
        at += 8 + size;
    }
    return pcm;
}

void encodeMp3(const QString& wavPath, const QString& mp3Path, int kbps)
{
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                        QString::number(kbps), wavPath, mp3Path});
    // A lame that cannot be started also ends here, as waitForFinished() then returns false.
    if (!lame.waitForFinished(30000) || lame.exitCode() != 0)
        throw std::runtime_error("lame failed");
}

void writeMp3(const QString& mp3Path, const Pcm& pcm, int kbps)
{
    const QString wav = mp3Path + QStringLiteral(".source.wav");
    writeWav(wav, pcm);
    encodeMp3(wav, mp3Path, kbps);
    QFile::remove(wav);
}

} // namespace ljudora::test
