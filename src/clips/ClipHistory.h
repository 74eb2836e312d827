#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ljudora::clips {

// The earlier versions of a teacher's own clips: every own clip that is replaced or reset is
// kept here until the teacher empties it, so no recording is lost. An own folder
// DATA/bokstäver/KEY.mp3 keeps its versions as DATA/tidigare/KEY.mp3/TIME-N.mp3, outside the
// folders the reading window looks in. Failures throw ClipError(WriteFailed).
class ClipHistory
{
public:
    // `historyName`: the folder beside `ownFolder` the versions go into.
    explicit ClipHistory(std::filesystem::path ownFolder,
                         const std::string& historyName = "tidigare");

    const std::filesystem::path& folder() const { return history_; }
    std::filesystem::path ownClip(const std::string& key) const;

    // The versions kept for a key, newest first.
    std::vector<std::filesystem::path> versions(const std::string& key) const;
    // Every key with a version kept, sorted.
    std::vector<std::string> keys() const;

    // Before the own clip is replaced: a copy of it (a second link to the same file) goes into
    // the history. Nothing when there is no own clip.
    std::optional<std::filesystem::path> keepCopy(const std::string& key) const;
    // A reset: the own clip moves into the history.
    std::optional<std::filesystem::path> moveAway(const std::string& key) const;
    // The version becomes the own clip again, in one step for a reader; the own clip it
    // replaces is kept first.
    void restore(const std::string& key, const std::filesystem::path& version) const;
    // Empties the history of one key, or all of it.
    void forget(const std::optional<std::string>& key = std::nullopt) const;

private:
    std::filesystem::path newVersion(const std::string& key) const;

    std::filesystem::path own_;
    std::filesystem::path history_;
};

} // namespace ljudora::clips
