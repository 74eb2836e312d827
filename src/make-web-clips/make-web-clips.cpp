// Decodes every clip of the shipped set with the desktop player's own decoder and writes
// each as a 24-bit FLAC file, plus the length of each in frames (frames.json). The browser
// edition checks its own MP3 decoding against those lengths and plays the FLAC copy where a
// browser trims an MP3 differently.
//   ljudora-make-web-clips CLIPDIR OUTDIR

#include "ClipDecoder.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sndfile.h>
#include <stdexcept>

using namespace ljudora;

namespace {

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

void writeFlac(const QString& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = outputRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    std::unique_ptr<SNDFILE, SndfileCloser> file(
        sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info));
    if (!file)
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(samples.size());
    if (sf_writef_float(file.get(), samples.data(), frames) != frames)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A key as a JSON string: the keys are single characters or "ms", some of them quotes.
QString jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// QDir::filePath would take ":.mp3" for a resource path.
QString inside(const QDir& dir, const QString& name)
{
    return dir.path() + u'/' + name;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: ljudora-make-web-clips CLIPDIR OUTDIR\n", stderr);
        return 2;
    }
    try {
        const QDir in(QFile::decodeName(argv[1]));
        QDir out(QFile::decodeName(argv[2]));
        if (!out.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot make " + out.path().toStdString());
        QStringList lengths;
        // "..mp3" is the full stop's clip.
        const QStringList names =
            in.entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden, QDir::Name);
        if (names.isEmpty())
            throw std::runtime_error("no clips in " + in.path().toStdString());
        for (const QString& name : names) {
            const UniqueFd fd(
                ::open(QFile::encodeName(inside(in, name)).constData(), O_RDONLY | O_CLOEXEC));
            if (!fd)
                throw std::runtime_error("cannot open " + name.toStdString());
            const auto audio = ClipDecoder::decode(fd.get());
            const QString key = QFileInfo(name).completeBaseName();
            writeFlac(inside(out, key + QStringLiteral(".flac")), audio->samples);
            lengths << QStringLiteral("  %1: %2").arg(jsonString(key)).arg(audio->samples.size());
        }
        QFile json(out.filePath(QStringLiteral("frames.json")));
        if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write frames.json");
        json.write(("{\n" + lengths.join(QStringLiteral(",\n")) + "\n}\n").toUtf8());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ljudora-make-web-clips: %s\n", e.what());
        return 1;
    }
    return 0;
}
