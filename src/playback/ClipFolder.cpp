#include "ClipFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ljudora {

ClipFolder::ClipFolder() = default;

ClipFolder::ClipFolder(QString base) : fixedBase_(std::move(base)) {}

std::optional<QStringList> ClipFolder::splitClipPath(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
        if (part.contains(QLatin1Char('/')) || part.contains(QChar(0)))
            return std::nullopt;
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part.at(i);
            if (c.isHighSurrogate() && i + 1 < part.size() && part.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                return std::nullopt;
        }
    }
    return parts;
}

QString ClipFolder::installedDataFolder()
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    const QString exePath = QFile::decodeName(QByteArray(exe, n));
    QDir dir = QFileInfo(exePath).absoluteDir();
    return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/ljudora")));
}

QString ClipFolder::baseFor(const QString& firstPart) const
{
    if (fixedBase_)
        return *fixedBase_;
    struct stat st
    {
    };
    if (::stat(firstPart.toUtf8().constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral(".");
    return installedDataFolder();
}

ClipFolder::Opened ClipFolder::open(const QString& clipPath) const
{
    Opened result;
    const std::optional<QStringList> parts = splitClipPath(clipPath);
    if (!parts) {
        result.problem = QStringLiteral("not a file name");
        return result;
    }
    const QString base = baseFor(parts->first());
    result.where = base + QLatin1Char('/') + parts->join(QLatin1Char('/'));

    UniqueFd dir(
        ::open(base.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!dir) {
        result.problem = QStringLiteral("clip folder not found");
        return result;
    }
    // Walk part by part. The clip folder itself may be a link (a teacher's own recordings);
    // below it no link is followed, so nothing outside the folder is reached. O_NONBLOCK
    // keeps a FIFO in a clip's place from stalling the open.
    for (qsizetype i = 0; i < parts->size(); ++i) {
        const bool last = i + 1 == parts->size();
        const int flags =
            O_RDONLY | O_CLOEXEC | O_NONBLOCK | (i > 0 ? O_NOFOLLOW : 0) | (last ? 0 : O_DIRECTORY);
        UniqueFd next(::openat(dir.get(), parts->at(i).toUtf8().constData(), flags));
        if (!next) {
            result.problem = errno == ENOENT    ? QStringLiteral("not found")
                             : errno == ELOOP   ? QStringLiteral("a symbolic link")
                             : errno == EACCES  ? QStringLiteral("not readable")
                             : errno == ENOTDIR ? QStringLiteral("not found")
                                                : QString::fromLocal8Bit(strerror(errno));
            return result;
        }
        dir = std::move(next);
    }
    struct stat st
    {
    };
    if (::fstat(dir.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.problem = QStringLiteral("not a regular file");
        return result;
    }
    result.fd = std::move(dir);
    return result;
}

} // namespace ljudora
