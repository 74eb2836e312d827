#include "ClipLibrary.h"

#include "ClipDecoder.h"
#include "Error.h"
#include "MessageText.h"

#include <cstdio>

namespace ljudora {

ClipEntryPtr ClipLibrary::entryFor(const QString& clipPath)
{
    if (const auto found = entries_.constFind(clipPath); found != entries_.cend())
        return *found;
    ClipEntryPtr entry = load(clipPath);
    if (!entry->playable()) {
        // Once per path: later items of the same clip come from the cache.
        std::fprintf(stderr, "ljudora: cannot play clip %s: %s\n",
                     qUtf8Printable(messageText(clipPath)), qUtf8Printable(entry->problem()));
    }
    entries_.insert(clipPath, entry);
    return entry;
}

bool ClipLibrary::owns(const ClipEntry& entry) const
{
    const auto found = entries_.constFind(entry.sourcePath());
    return found != entries_.cend() && found->get() == &entry;
}

ClipEntryPtr ClipLibrary::load(const QString& clipPath) const
{
    ClipFolder::Opened file = folder_.open(clipPath);
    if (!file.fd)
        return std::make_shared<ClipEntry>(clipPath, nullptr, file.problem);
    try {
        return std::make_shared<ClipEntry>(clipPath, ClipDecoder::decode(file.fd.get()), QString());
    } catch (const Error& e) {
        return std::make_shared<ClipEntry>(clipPath, nullptr, e.message());
    }
}

} // namespace ljudora
