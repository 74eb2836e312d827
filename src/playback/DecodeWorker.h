#pragma once

#include "Clip.h"
#include "UniqueFd.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace ljudora {

// One thread that decodes clip files in the order they were handed in, so the window's
// thread only queues and the first letter of a text is the first one ready.
class DecodeWorker
{
public:
    // `decoded` runs on the worker after each file; it must not block.
    explicit DecodeWorker(std::function<void()> decoded = {});
    ~DecodeWorker() { stop(); }
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Drops what has not been started; waits for the file being decoded. No `decoded` call
    // comes after it returns.
    void stop();

    // The next folder's file for the key, decoded instead when an own recording does not
    // decode.
    struct Fallback
    {
        UniqueFd file;
        QString where; // its real path, for messages
    };
    // `clipPath` and `where` (the file's real path) name the clip in messages.
    void decode(UniqueFd file, std::shared_ptr<DecodedClip> into, QString clipPath, QString where,
                std::optional<Fallback> fallback = std::nullopt);
    // Audio made by `make` instead of decoded, in turn: the audio, or none and why not.
    using Maker = std::function<std::pair<std::shared_ptr<const ClipAudio>, QString>()>;
    void make(Maker make, std::shared_ptr<DecodedClip> into, QString clipPath);
    // Until every file handed in so far is decoded. False on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    struct Job
    {
        UniqueFd file;
        std::shared_ptr<DecodedClip> into;
        QString clipPath;
        QString where;
        std::optional<Fallback> fallback;
        Maker make = {};
    };
    void queue(Job job);
    void run();

    std::function<void()> decoded_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace ljudora
