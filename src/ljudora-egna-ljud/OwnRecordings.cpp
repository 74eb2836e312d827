#include "OwnRecordings.h"

#include "ClipError.h"
#include "Error.h"
#include "Mp3Encoder.h"
#include "ReaderText.h"
#include "TalkPass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ljudora {

OwnRecordings::OwnRecordings(QString folder, ClipFolder lookup)
    : folder_(std::move(folder)), lookup_(std::move(lookup))
{
}

QString OwnRecordings::fileFor(const QString& key) const
{
    return folder_ + QLatin1Char('/') + key + QStringLiteral(".mp3");
}

bool OwnRecordings::hasOwn(const QString& key) const
{
    const QFileInfo info(fileFor(key));
    return info.isFile() && !info.isSymLink();
}

OwnRecordings::HeardFrom OwnRecordings::heardFrom(const QString& key) const
{
    const ClipFolder::Opened opened =
        lookup_.open(toQString(TalkPass::clipPath(toReaderText(key))));
    if (!opened.fd)
        return HeardFrom::Nothing;
    switch (opened.source) {
    case ClipFolder::Source::Own:
        return HeardFrom::Own;
    case ClipFolder::Source::WorkingDirectory:
        return HeardFrom::WorkingDirectory;
    case ClipFolder::Source::Shipped:
    case ClipFolder::Source::Given:
        break;
    }
    return HeardFrom::Shipped;
}

void OwnRecordings::keep(const QString& key, std::span<const unsigned char> mp3) const
{
    if (!QDir().mkpath(folder_))
        throw Error(QStringLiteral("Det gick inte att skapa mappen %1.").arg(folder_));
    try {
        clips::writeFileAtomically(QFile::encodeName(fileFor(key)).toStdString(), mp3);
    } catch (const clips::ClipError& e) {
        throw Error(QStringLiteral("Det gick inte att spara %1: %2")
                        .arg(fileFor(key), QString::fromStdString(e.what())));
    }
}

void OwnRecordings::remove(const QString& key) const
{
    QFile file(fileFor(key));
    if (file.exists() && !file.remove())
        throw Error(QStringLiteral("Det gick inte att ta bort %1: %2")
                        .arg(fileFor(key), file.errorString()));
}

} // namespace ljudora
