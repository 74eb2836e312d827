#pragma once

#include "Clip.h"
#include "ClipFolder.h"
#include "DecodeWorker.h"
#include "FolderWatch.h"

#include <QHash>
#include <QSet>
#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ljudora {

// Resolves clip paths to files and has them decoded on a thread of its own, so queueing a
// letter never waits for a decoder. A file is decoded once for as long as it stays the same
// file with the same modification time and in the cache; a new recording in its place is
// decoded again. The cache keeps the versions used last, up to a number of bytes of audio:
// every new take of a clip would otherwise stay in memory for as long as the window is open.
class ClipLibrary
{
public:
    static constexpr size_t defaultCacheBytes = size_t{64} << 20;

    // `decoded` runs on the decoding thread after each file; it must not block.
    explicit ClipLibrary(ClipFolder folder, std::function<void()> decoded = {},
                         size_t cacheBytes = defaultCacheBytes);
    // No decoding and no `decoded` call after this returns.
    void stopDecoding() { worker_.stop(); }

    // Never throws for a bad clip and never blocks on decoding: the entry may still be
    // decoding, and says why it cannot be played when that is so.
    ClipEntryPtr entryFor(const QString& clipPath);
    // An entry whose audio `make` makes on the decoding thread, in turn with the files.
    ClipEntryPtr madeEntry(const QString& name, DecodeWorker::Maker make);
    // Whether `entry` was made here (and so lives as long as this library).
    bool owns(const ClipEntry& entry) const;
    // Until every clip asked for so far is decoded. False on timeout.
    bool waitUntilDecoded(std::chrono::milliseconds timeout);
    // The next entryFor() looks for changed files, whenever it comes. The player calls this
    // at the end of each pass, so a new recording is heard from the next pass on; within a
    // pass the folders are looked at again only once a millisecond, so a long text costs no
    // system call per letter.
    void lookAgain() { lookAgain_ = true; }
    // The decoded audio the cache holds. Entries still in use (queued, or held by a caller)
    // keep theirs beyond it.
    size_t cachedBytes() const;

private:
    // A file, as one version of it: a new recording renamed into place or written over the
    // old one differs in inode or modification time.
    using FileVersion = std::tuple<dev_t, ino_t, long long, long long, long long>;

    struct Resolved
    {
        ClipEntryPtr entry;
        unsigned long long generation; // of the folders, when it was resolved
        bool watched;                  // directly in a watched folder: reusable until a change
        FileVersion version;           // of the entry's file, when it has one
    };
    ClipEntryPtr resolve(const QString& clipPath, Resolved& resolved);
    ClipEntryPtr keep(ClipEntryPtr entry);
    void trimCache();

    ClipFolder folder_;
    FolderWatch watch_;
    QHash<QString, Resolved> resolved_;
    unsigned long long generation_ = 0; // counts the changes seen in the folders
    bool lookAgain_ = true;
    std::chrono::steady_clock::time_point lastLook_;
    struct Cached
    {
        std::shared_ptr<DecodedClip> clip;
        std::list<FileVersion>::iterator use; // in uses_
    };
    std::map<FileVersion, Cached> decoded_;
    std::list<FileVersion> uses_; // least recently used last
    size_t cacheBytes_;
    // The entries made here and still alive somewhere, for owns().
    std::unordered_map<const ClipEntry*, std::weak_ptr<const ClipEntry>> made_;
    QSet<QString> reported_; // "path: problem", said once each
    DecodeWorker worker_;    // last: it stops before the clips it fills go
};

} // namespace ljudora
