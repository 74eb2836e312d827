#include "DecodeWorker.h"

#include "ClipDecoder.h"
#include "Error.h"
#include "MessageText.h"

#include <cstdio>
#include <pthread.h>
#include <sched.h>

namespace ljudora {

DecodeWorker::DecodeWorker(std::function<void()> decoded) : decoded_(std::move(decoded)) {}

void DecodeWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    for (Job& job : jobs_) // nobody waits on these for ever
        job.into->finish(nullptr, QStringLiteral("player closed"));
}

void DecodeWorker::decode(UniqueFd file, std::shared_ptr<DecodedClip> into, QString name)
{
    {
        std::lock_guard lock(mutex_);
        if (quit_) {
            into->finish(nullptr, QStringLiteral("player closed"));
            return;
        }
        jobs_.push_back({std::move(file), std::move(into), std::move(name)});
    }
    // Started with the first clip, once whoever owns the worker is wholly made: a window
    // that never speaks has no decoding thread.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

bool DecodeWorker::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void DecodeWorker::run()
{
    // A batch thread does not preempt the thread that woke it: handing a clip over does not
    // cost the window's thread its core, while the decoding still gets its fair share.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);

    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (quit_)
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();

        std::shared_ptr<const ClipAudio> audio;
        QString problem;
        try {
            audio = ClipDecoder::decode(job.file.get());
        } catch (const Error& e) {
            problem = QString::fromStdString(e.message());
        } catch (const std::bad_alloc&) {
            problem = QStringLiteral("out of memory");
        }
        job.file.reset();
        if (!problem.isEmpty()) // once per version of the file: it is decoded once
            std::fprintf(stderr, "ljudora: cannot play clip %s: %s\n",
                         qUtf8Printable(messageText(job.name)), qUtf8Printable(problem));
        job.into->finish(std::move(audio), std::move(problem));
        if (decoded_)
            decoded_();

        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace ljudora
