/*
 * Turns clip paths into shared entries whose audio a worker thread fills in later. A request is
 * served from the entry kept for its path until a folder change raises the generation. After that
 * the file is opened again, and its identity, size and modification time decide between the old
 * entry, cached audio and a new decode. Cached audio beyond the byte budget is dropped, least
 * recently used first. The maps have no lock, so calls must not overlap between threads.
 */
#include "ClipLibrary.h"

#include "MessageText.h"
#include "PlaybackStatus.h"
#include "ProblemText.h"

#include <cstdio>
#include <sys/stat.h>

namespace ljudora {

namespace {

// The folders whose changes can change what "bokstäver\KEY.mp3" resolves to.
QStringList watchedFolders(const ClipFolder& folder)
{
    // The base is listed beside its clip folder because creating or renaming the clip folder is a
    // change in the base.
    QStringList folders;
    for (const ClipFolder::Base& base : folder.bases())
        folders << base.path << base.path + QLatin1Char('/') + ClipFolder::folderName();
    return folders;
}

// Only a file directly in a watched clip folder can be resolved once and used again.
bool watchable(const QString& clipPath)
{
    // "bokstäver\a.mp3" has two parts and qualifies; "bokstäver\x\a.mp3" has three, so it is
    // resolved anew on every request.
    const std::optional<QStringList> parts = ClipFolder::splitClipPath(clipPath);
    return parts && parts->size() == 2 && parts->first() == ClipFolder::folderName();
}

} // namespace

// watch_ is built from the member folder_, since the parameter has been moved from by then. This
// relies on folder_ being declared before watch_.
ClipLibrary::ClipLibrary(ClipFolder folder, std::function<void()> decoded, size_t cacheBytes)
    : folder_(std::move(folder)), watch_(watchedFolders(folder_)), cacheBytes_(cacheBytes),
      worker_(std::move(decoded))
{
}

ClipEntryPtr ClipLibrary::entryFor(const QString& clipPath)
{
    const auto now = std::chrono::steady_clock::now();
    // Two requests 0.4 ms apart share one look at the folders, unless lookAgain() was called in
    // between.
    if (lookAgain_ || now - lastLook_ >= std::chrono::milliseconds(1)) {
        lookAgain_ = false;
        lastLook_ = now;
        if (watch_.changed())
            ++generation_;
    }
    // This reference stays valid through resolve(), which must therefore never insert into
    // resolved_.
    Resolved& resolved = resolved_[clipPath];
    if (resolved.entry && resolved.watched && resolved.generation == generation_)
        return resolved.entry;
    // The answer depends on the path's text alone, so it is worked out only for the first request.
    if (!resolved.entry)
        resolved.watched = watchable(clipPath);
    resolved.entry = resolve(clipPath, resolved);
    resolved.generation = generation_;
    return resolved.entry;
}

ClipEntryPtr ClipLibrary::madeEntry(const QString& name, DecodeWorker::Maker make)
{
    // Each call makes a new clip, even for a repeated name; it enters neither resolved_ nor the
    // cache, so it is not counted in the budget.
    auto clip = std::make_shared<DecodedClip>();
    worker_.make(std::move(make), clip, name);
    return keep(std::make_shared<ClipEntry>(name, clip));
}

ClipEntryPtr ClipLibrary::resolve(const QString& clipPath, Resolved& resolved)
{
    const ClipEntryPtr& last = resolved.entry;
    ClipFolder::Opened file = folder_.open(clipPath);
    const QString key = messageText(PlaybackStatus::keyName(clipPath));
    // Once per folder, file and reason: later items of the same clip come from the cache.
    const auto report = [this](const QString& message) {
        if (!reported_.contains(message)) {
            reported_.insert(message);
            std::fprintf(stderr, "ljudora: %s\n", qUtf8Printable(message));
        }
    };
    const ClipFolder::OwnProblem& own = file.ownPassedOver;
    if (own.folderUnreadable)
        report(QStringLiteral("egna inspelningar g\u00e5r inte att l\u00e4sa (%1: %2), "
                              "Ljudoras eget ljud anv\u00e4nds")
                   .arg(messageText(own.where), problemInSwedish(own.problem)));
    else if (!own.problem.isEmpty() && file.fd)
        report(QStringLiteral("egen inspelning av %1 g\u00e5r inte att spela (%2: %3), "
                              "Ljudoras eget ljud anv\u00e4nds (%4)")
                   .arg(key, messageText(own.where), problemInSwedish(own.problem),
                        messageText(file.where)));
    if (!file.fd) {
        // A clip that fails again for the same reason keeps its item, so callers see the same
        // pointer.
        if (last && !last->clip() && last->problem() == file.problem)
            return last;
        report(QStringLiteral("ljudet f\u00f6r %1 g\u00e5r inte att spela (%2): %3")
                   .arg(key, messageText(file.where), problemInSwedish(file.problem)));
        return keep(std::make_shared<ClipEntry>(clipPath, file.problem, own));
    }

    // The version is read from the open descriptor, not the path, so it describes the very file
    // that is decoded even if the path is replaced meanwhile. It must come before the descriptor
    // is moved to the worker.
    struct stat st
    {
    };
    ::fstat(file.fd.get(), &st); // cannot fail on a descriptor open() has just checked
    const FileVersion version{st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                              st.st_size};
    // The same path over the same file is the same item as before, cached or not.
    if (last && last->clip() && resolved.version == version &&
        (own.problem.isEmpty() || last->ownPassedOver() == own))
        return last;
    resolved.version = version;
    // A different path to the same file version finds the clip here and shares its decoding,
    // finished or not.
    auto [cached, isNew] = decoded_.try_emplace(version);
    if (isNew) {
        cached->second.clip = std::make_shared<DecodedClip>();
        cached->second.use = uses_.insert(uses_.begin(), version);
        std::optional<DecodeWorker::Fallback> fallback;
        if (file.fallback)
            fallback = DecodeWorker::Fallback{std::move(file.fallback->fd), file.fallback->where};
        worker_.decode(std::move(file.fd), cached->second.clip, clipPath, file.where,
                       std::move(fallback));
    } else {
        // Splicing moves the node to the front without invalidating the iterator stored in the
        // cache.
        uses_.splice(uses_.begin(), uses_, cached->second.use);
    }
    const std::shared_ptr<DecodedClip> decoded = cached->second.clip;
    trimCache();
    return keep(std::make_shared<ClipEntry>(clipPath, decoded, own));
}

namespace {
// One second of audio is 44100 * 4 = 176400 bytes, so the default 64 MiB holds about 380 seconds.
// A clip still decoding, or one that failed, counts as 0.
size_t bytesOf(const DecodedClip& clip)
{
    const ClipAudio* audio = clip.audio();
    return audio ? audio->samples.size() * sizeof(float) : 0;
}
} // namespace

size_t ClipLibrary::cachedBytes() const
{
    size_t bytes = 0;
    for (const auto& [version, cached] : decoded_)
        bytes += bytesOf(*cached.clip);
    return bytes;
}

// Drops the versions used longest ago beyond the budget; the one used last always stays.
void ClipLibrary::trimCache()
{
    size_t bytes = cachedBytes();
    while (bytes > cacheBytes_ && uses_.size() > 1) {
        // The map entry goes before the list node, because the lookup key is read from that node.
        const auto oldest = decoded_.find(uses_.back());
        bytes -= bytesOf(*oldest->second.clip);
        decoded_.erase(oldest);
        uses_.pop_back();
    }
}

ClipEntryPtr ClipLibrary::keep(ClipEntryPtr entry)
{
    // Entries that nobody holds any more are forgotten as new ones come.
    for (auto it = made_.begin(); it != made_.end();)
        it = it->second.expired() ? made_.erase(it) : std::next(it);
    // The pointer held here is weak, so this map keeps no entry alive.
    made_[entry.get()] = entry;
    return entry;
}

bool ClipLibrary::owns(const ClipEntry& entry) const
{
    // The lookup goes by address, so an equal-looking entry from another library is not owned.
    const auto it = made_.find(&entry);
    return it != made_.end() && !it->second.expired();
}

bool ClipLibrary::waitUntilDecoded(std::chrono::milliseconds timeout)
{
    return worker_.waitUntilIdle(timeout);
}

} // namespace ljudora
