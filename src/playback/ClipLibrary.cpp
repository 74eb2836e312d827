#include "ClipLibrary.h"

#include "MessageText.h"

#include <cstdio>
#include <sys/stat.h>

namespace ljudora {

namespace {

// The folders whose changes can change what "bokstäver\KEY.mp3" resolves to.
QStringList watchedFolders(const ClipFolder& folder)
{
    QStringList folders;
    for (const ClipFolder::Base& base : folder.bases())
        folders << base.path << base.path + QLatin1Char('/') + ClipFolder::folderName();
    return folders;
}

// Only a file directly in a watched clip folder can be resolved once and used again.
bool watchable(const QString& clipPath)
{
    const std::optional<QStringList> parts = ClipFolder::splitClipPath(clipPath);
    return parts && parts->size() == 2 && parts->first() == ClipFolder::folderName();
}

} // namespace

ClipLibrary::ClipLibrary(ClipFolder folder, std::function<void()> decoded)
    : folder_(std::move(folder)), watch_(watchedFolders(folder_)), worker_(std::move(decoded))
{
}

ClipEntryPtr ClipLibrary::entryFor(const QString& clipPath)
{
    const auto now = std::chrono::steady_clock::now();
    if (lookAgain_ || now - lastLook_ >= std::chrono::milliseconds(1)) {
        lookAgain_ = false;
        lastLook_ = now;
        if (watch_.changed())
            ++generation_;
    }
    Resolved& resolved = resolved_[clipPath];
    if (resolved.entry && resolved.watched && resolved.generation == generation_)
        return resolved.entry;
    if (!resolved.entry)
        resolved.watched = watchable(clipPath);
    resolved.entry = resolve(clipPath, resolved.entry);
    resolved.generation = generation_;
    return resolved.entry;
}

ClipEntryPtr ClipLibrary::resolve(const QString& clipPath, const ClipEntryPtr& last)
{
    ClipFolder::Opened file = folder_.open(clipPath);
    if (!file.fd) {
        if (last && !last->clip() && last->problem() == file.problem)
            return last;
        // Once per path and reason: later items of the same clip come from the cache.
        const QString message = messageText(clipPath) + QStringLiteral(": ") + file.problem;
        if (!reported_.contains(message)) {
            reported_.insert(message);
            std::fprintf(stderr, "ljudora: cannot play clip %s\n", qUtf8Printable(message));
        }
        return keep(std::make_shared<ClipEntry>(clipPath, file.problem));
    }

    struct stat st
    {
    };
    ::fstat(file.fd.get(), &st); // cannot fail on a descriptor open() has just checked
    const FileVersion version{st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                              st.st_size};
    std::shared_ptr<DecodedClip>& decoded = decoded_[version];
    if (!decoded) {
        decoded = std::make_shared<DecodedClip>();
        worker_.decode(std::move(file.fd), decoded, clipPath);
    }
    // The same path over the same file is the same item as before.
    if (last && last->clip() == decoded.get())
        return last;
    return keep(std::make_shared<ClipEntry>(clipPath, decoded));
}

ClipEntryPtr ClipLibrary::keep(ClipEntryPtr entry)
{
    made_.insert(entry.get());
    kept_.push_back(entry);
    return entry;
}

bool ClipLibrary::owns(const ClipEntry& entry) const
{
    return made_.contains(&entry);
}

bool ClipLibrary::waitUntilDecoded(std::chrono::milliseconds timeout)
{
    return worker_.waitUntilIdle(timeout);
}

} // namespace ljudora
