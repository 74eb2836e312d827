#pragma once

#include "Clip.h"
#include "UniqueFd.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace ljudora {

// One thread that decodes clip files in the order they were handed in, so the window's
// thread only queues and the first letter of a text is the first one ready.
class DecodeWorker
{
public:
    DecodeWorker();
    // Drops what has not been started; waits for the file being decoded.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // `name` is for the message when the file cannot be decoded.
    void decode(UniqueFd file, std::shared_ptr<DecodedClip> into, QString name);
    // Until every file handed in so far is decoded. False on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    struct Job
    {
        UniqueFd file;
        std::shared_ptr<DecodedClip> into;
        QString name;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace ljudora
