/*
 * Keeps earlier versions of a user's own clips as files in a history folder beside the own folder,
 * one subfolder per key, so a clip can be put back later. Nothing is cached: each call reads or
 * changes the disk, and the file names alone carry the order. Both ways into the history get their
 * target from newVersion(), and restore() goes through keepCopy() before it replaces a clip.
 * Lookups treat an unreadable folder as empty, while failed changes throw ClipError.
 */
#include "ClipHistory.h"

#include "ClipError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace ljudora::clips {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void failed(const std::string& what, const std::error_code& error)
{
    throw ClipError(ClipError::Kind::WriteFailed, what + ": " + error.message());
}

// Does not follow links: a symlink to a recording does not count, nor does a missing file or a
// folder.
bool isOwnClip(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error));
}

} // namespace

ClipHistory::ClipHistory(fs::path ownFolder, const std::string& historyName)
    : own_(std::move(ownFolder)), history_(own_.parent_path() / historyName)
{
}

fs::path ClipHistory::ownClip(const std::string& key) const
{
    return own_ / (key + ".mp3");
}

std::vector<fs::path> ClipHistory::versions(const std::string& key) const
{
    std::vector<fs::path> found;
    std::error_code error;
    // A key without a history folder sets `error` at once, so the loop is skipped and the list is
    // empty.
    for (fs::directory_iterator it(history_ / (key + ".mp3"), error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".mp3" && isOwnClip(it->path()))
            found.push_back(it->path());
    // The names begin with the time they were kept: newest first is by name, descending.
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

std::vector<std::string> ClipHistory::keys() const
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(history_, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // "a.mp3" gives the key "a"; a bare ".mp3" has no key. Folders holding no version are left
        // out.
        if (name.size() > 4 && name.ends_with(".mp3") &&
            !versions(name.substr(0, name.size() - 4)).empty())
            found.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Makes the folder but not the file, so the caller must fill the returned name.
fs::path ClipHistory::newVersion(const std::string& key) const
{
    const fs::path folder = history_ / (key + ".mp3");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        failed("cannot make " + folder.string(), error);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    // Fixed-width UTC fields make name order time order, as in 20300102T030405.000678Z-000.mp3. A
    // second version in the same microsecond gets -001.
    for (int n = 0;; ++n) {
        char name[80];
        std::snprintf(name, sizeof name, "%s.%06lldZ-%03d.mp3", stamp,
                      static_cast<long long>(micros), n);
        if (!fs::exists(folder / name, error))
            return folder / name;
    }
}

std::optional<fs::path> ClipHistory::keepCopy(const std::string& key) const
{
    const fs::path clip = ownClip(key);
    if (!isOwnClip(clip))
        return std::nullopt;
    const fs::path version = newVersion(key);
    // A hard link shares its data with the clip, so a new recording must replace the clip file,
    // not be written into it. Where linking fails, a real copy is made.
    if (::link(clip.c_str(), version.c_str()) != 0) {
        std::error_code error;
        fs::copy_file(clip, version, error);
        if (error)
            failed("cannot keep " + clip.string(), error);
    }
    return version;
}

std::optional<fs::path> ClipHistory::moveAway(const std::string& key) const
{
    const fs::path clip = ownClip(key);
    // Whatever is there goes, a link or a folder too: it stands in for the shipped sound.
    std::error_code status;
    if (!fs::exists(fs::symlink_status(clip, status)))
        return std::nullopt;
    const fs::path version = newVersion(key);
    std::error_code error;
    // A link or folder moved here is kept, but versions() lists regular files only.
    fs::rename(clip, version, error);
    if (error)
        failed("cannot move " + clip.string(), error);
    return version;
}

void ClipHistory::restore(const std::string& key, const fs::path& version) const
{
    if (!isOwnClip(version))
        throw ClipError(ClipError::Kind::Unreadable, "no such version: " + version.string());
    // Must come before the rename, which overwrites the current clip; if keeping it throws, that
    // clip is still in place.
    keepCopy(key);
    std::error_code error;
    fs::create_directories(own_, error);
    fs::rename(version, ownClip(key), error);
    if (error)
        failed("cannot restore " + version.string(), error);
}

void ClipHistory::forget(const std::optional<std::string>& key) const
{
    std::error_code error;
    // Without a key the whole history goes. A folder that does not exist is no error.
    fs::remove_all(key ? history_ / (*key + ".mp3") : history_, error);
    if (error)
        failed("cannot empty " + history_.string(), error);
}

} // namespace ljudora::clips
