#include "ClipFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ljudora {

namespace {

// "A.mp3" -> "a.mp3": a capital without a recording of its own is heard as its small letter.
std::optional<QString> lowerCaseName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype stemLength = dot > 0 ? dot : name.size();
    const QString stem = name.left(stemLength);
    const QString lower = stem.toLower();
    if (lower == stem)
        return std::nullopt;
    return lower + name.mid(stemLength);
}

} // namespace

ClipFolder::ClipFolder()
    : bases_{{QStringLiteral("."), Source::WorkingDirectory},
             {userDataFolder(), Source::Own},
             {installedDataFolder(), Source::Shipped}}
{
}

ClipFolder::ClipFolder(QString base) : bases_{{std::move(base), Source::Given}} {}

ClipFolder::ClipFolder(std::vector<Base> bases) : bases_(std::move(bases)) {}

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

QString ClipFolder::userDataFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, as an unset one.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/ljudora"));
}

QString ClipFolder::userClipFolder()
{
    return userDataFolder() + QLatin1Char('/') + ClipFolder::folderName();
}

ClipFolder::Opened ClipFolder::open(const QString& clipPath) const
{
    Opened result;
    const std::optional<QStringList> parts = splitClipPath(clipPath);
    if (!parts) {
        result.problem = QStringLiteral("not a file name");
        return result;
    }
    std::optional<QStringList> lowerParts;
    if (const std::optional<QString> lower = lowerCaseName(parts->last())) {
        lowerParts = *parts;
        lowerParts->last() = *lower;
    }
    for (const Base& base : bases_) {
        bool absent = false;
        result = openIn(base, *parts, &absent);
        if (absent && lowerParts)
            result = openIn(base, *lowerParts, &absent);
        if (!absent)
            return result;
    }
    // Not in any folder: name the first place a teacher would put it.
    if (!bases_.empty())
        result.where = bases_.front().path + QLatin1Char('/') + parts->join(QLatin1Char('/'));
    result.problem = QStringLiteral("not found");
    return result;
}

ClipFolder::Opened ClipFolder::openIn(const Base& base, const QStringList& parts, bool* absent)
{
    Opened result;
    result.source = base.source;
    result.where = base.path + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    *absent = false;

    UniqueFd dir(
        ::open(base.path.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!dir) {
        *absent = true;
        result.problem = QStringLiteral("clip folder not found");
        return result;
    }
    // Walk part by part with O_PATH, which opens nothing: a device or FIFO named by a clip
    // path is looked at, never opened. The clip folder itself may be a link (a teacher's own
    // recordings); below it no link is followed, so nothing outside the folder is reached.
    UniqueFd parent;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const bool belowFolder = i > 0 || last; // a one-part path names a file, not the folder
        const int flags =
            O_PATH | O_CLOEXEC | (belowFolder ? O_NOFOLLOW : 0) | (last ? 0 : O_DIRECTORY);
        UniqueFd next(::openat(dir.get(), parts.at(i).toUtf8().constData(), flags));
        if (!next) {
            *absent = errno == ENOENT || (errno == ENOTDIR && !last);
            result.problem = errno == ENOENT    ? QStringLiteral("not found")
                             : errno == ELOOP   ? QStringLiteral("a symbolic link")
                             : errno == EACCES  ? QStringLiteral("not readable")
                             : errno == ENOTDIR ? QStringLiteral("not found")
                                                : QString::fromLocal8Bit(strerror(errno));
            return result;
        }
        parent = std::move(dir);
        dir = std::move(next);
    }
    struct stat seen
    {
    };
    if (::fstat(dir.get(), &seen) != 0) {
        result.problem = QString::fromLocal8Bit(strerror(errno));
        return result;
    }
    if (S_ISLNK(seen.st_mode)) {
        result.problem = QStringLiteral("a symbolic link");
        return result;
    }
    if (!S_ISREG(seen.st_mode)) {
        result.problem = QStringLiteral("not a regular file");
        return result;
    }
    // Now open it for reading, and make sure it is still the file that was looked at.
    UniqueFd file(::openat(parent.get(), parts.last().toUtf8().constData(),
                           O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened
    {
    };
    if (!file || ::fstat(file.get(), &opened) != 0 || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino) {
        result.problem = file ? QStringLiteral("changed while being opened")
                              : QString::fromLocal8Bit(strerror(errno));
        return result;
    }
    result.fd = std::move(file);
    return result;
}

} // namespace ljudora
