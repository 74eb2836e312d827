#pragma once

#include "AudioFixtures.h"
#include "ClipDecoder.h"
#include "ClipFolder.h"
#include "PlaybackQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/stat.h>

namespace ljudora::test {

// A clip exactly as the player decodes it, from the folder that holds "bokstäver".
inline std::vector<float> decodeClip(const ClipFolder& folder, const QString& key)
{
    const auto opened = folder.open(QStringLiteral("bokst\u00e4ver\\") + key + ".mp3");
    if (!opened.fd)
        throw std::runtime_error(qPrintable(opened.where + ": " + opened.problem));
    return ClipDecoder::decode(opened.fd.get())->samples;
}

// The same from the clip set installed with the program.
inline std::vector<float> decodeShippedClip(const QString& key)
{
    return decodeClip(ClipFolder(ClipFolder::installedDataFolder()), key);
}

// A temporary folder holding "bokstäver" with clips made on the spot.
class ClipDir
{
public:
    ClipDir() { QDir(tmp_.path()).mkdir(folderName()); }

    static QString folderName() { return QStringLiteral("bokst\u00e4ver"); }
    QString base() const { return tmp_.path(); }
    QString fileFor(const QString& key) const
    {
        return tmp_.path() + '/' + folderName() + '/' + key + QStringLiteral(".mp3");
    }
    static QString clipPath(const QString& key)
    {
        return folderName() + '\\' + key + QStringLiteral(".mp3");
    }
    ClipFolder folder() const { return ClipFolder(base()); }

    void addMp3(const QString& key, const Pcm& pcm, int kbps = 128)
    {
        writeMp3(fileFor(key), pcm, kbps);
    }
    void addTone(const QString& key, double frequency, size_t frames)
    {
        addMp3(key, sine(frequency, 0, frames, 44100, 1));
    }
    void addBytes(const QString& key, const QByteArray& bytes)
    {
        QFile f(fileFor(key));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write clip");
        f.write(bytes);
    }
    void addFolder(const QString& key) { QDir().mkpath(fileFor(key)); }
    void addFifo(const QString& key)
    {
        ::mkfifo(QFile::encodeName(fileFor(key)).constData(), 0644);
    }

    // The clip exactly as the player decodes it.
    std::vector<float> decoded(const QString& key) const { return decodeClip(folder(), key); }

private:
    QTemporaryDir tmp_;
};

// Renders from the queue, as a file output would (waiting for clips still decoding), until it
// has nothing more to play; returns the left channel of the frames taken from clips.
inline std::vector<float> renderUntilIdle(PlaybackQueue& queue, size_t maxFrames = 10'000'000,
                                          size_t chunk = 512)
{
    std::vector<float> left;
    std::vector<float> buffer(chunk * outputChannels);
    while (left.size() < maxFrames) {
        const PlaybackQueue::Rendered r = queue.render(buffer.data(), chunk);
        for (size_t i = 0; i < r.frames; ++i)
            left.push_back(buffer[i * outputChannels]);
        if (!r.stillActive)
            break;
        if (r.waitingForClip && !queue.waitForClip(std::chrono::seconds(30)))
            throw std::runtime_error("clip not decoded in time");
    }
    return left;
}

inline std::vector<float> concat(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace ljudora::test
