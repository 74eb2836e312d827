#include "ImportCommand.h"

#include "AudioFile.h"
#include "ClipError.h"
#include "ClipFolder.h"
#include "ClipKey.h"
#include "ClipPipeline.h"
#include "Mp3Encoder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>

namespace ljudora {

namespace {

void refuse(const QString& file, const QString& why)
{
    std::fprintf(stderr, "ljudora-clips: %s: refused: %s\n", qUtf8Printable(file),
                 qUtf8Printable(why));
}

} // namespace

int importRecordings(const QStringList& files, const QString& dataFolder)
{
    const QString folder = dataFolder + QStringLiteral("/bokst\u00e4ver");
    QHash<QString, QString> taken; // key -> the file that gave it, in this run
    int refused = 0;
    for (const QString& file : files) {
        const std::optional<QString> key = clipKeyForFile(file);
        if (!key) {
            refuse(file, QStringLiteral("its name is no key (one letter, digit or sign, or "
                                        "\"mellanslag\"; for example a.wav)"));
            ++refused;
            continue;
        }
        if (taken.contains(*key)) {
            refuse(file, QStringLiteral("%1 already gives the key %2")
                             .arg(taken.value(*key), shownKey(*key)));
            ++refused;
            continue;
        }
        try {
            const clips::MonoAudio recording =
                clips::readAudioFile(QFile::encodeName(file).toStdString(), clips::maxInputSeconds);
            const clips::MonoAudio clip = clips::processClip(recording);
            if (!QDir().mkpath(folder))
                throw clips::ClipError(clips::ClipError::Kind::WriteFailed,
                                       "cannot make the folder " + folder.toStdString());
            const QString target = folder + QLatin1Char('/') + *key + QStringLiteral(".mp3");
            clips::writeClip(QFile::encodeName(target).toStdString(), clip);
            taken.insert(*key, file);
            std::printf("%s -> %s (%s)\n", qUtf8Printable(file), qUtf8Printable(shownKey(*key)),
                        qUtf8Printable(target));
            // A clip folder where Ljudora is started from is heard first: say so.
            const ClipFolder::Opened heard = ClipFolder().open(QStringLiteral("bokst\u00e4ver\\") +
                                                               *key + QStringLiteral(".mp3"));
            if (heard.fd && heard.source == ClipFolder::Source::WorkingDirectory)
                std::fprintf(stderr,
                             "ljudora-clips: note: %s is heard before it when Ljudora is "
                             "started from this folder\n",
                             qUtf8Printable(heard.where));
        } catch (const clips::ClipError& e) {
            refuse(file, QString::fromStdString(e.what()));
            ++refused;
        }
    }
    return refused == 0 ? 0 : 1;
}

} // namespace ljudora
