/*
 * Decodes or makes clip audio on one background thread and hands each result to the DecodedClip it
 * was asked for. decode() and make() both wrap their arguments in a Job, and run() takes jobs from
 * the front of jobs_, so results come in the order asked. mutex_ guards jobs_, busy_ and quit_,
 * while changed_ announces new work, finished work and closing alike. The decoding itself runs
 * unlocked, so queueing does not wait for a clip.
 */
#include "DecodeWorker.h"

#include "ClipDecoder.h"
#include "Error.h"
#include "MessageText.h"
#include "PlaybackStatus.h"
#include "ProblemText.h"

#include <cstdio>
#include <pthread.h>
#include <sched.h>
#include <tuple>

namespace ljudora {

namespace {
std::pair<std::shared_ptr<const ClipAudio>, QString> decodeFile(UniqueFd& file)
{
    std::pair<std::shared_ptr<const ClipAudio>, QString> result;
    try {
        result.first = ClipDecoder::decode(file.get());
    } catch (const Error& e) {
        result.second = QString::fromStdString(e.message());
    } catch (const std::bad_alloc&) {
        result.second = QStringLiteral("out of memory");
    }
    // Reached after success and after either catch, so the file is given up here rather than when
    // the job goes.
    file.reset();
    return result;
}
} // namespace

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
    // The thread is gone and queue() adds nothing once quit_ is set, so jobs_ can be walked
    // without the lock.
    for (Job& job : jobs_) // nobody waits on these for ever
        job.into->finish(nullptr, QStringLiteral("player closed"));
}

void DecodeWorker::decode(UniqueFd file, std::shared_ptr<DecodedClip> into, QString clipPath,
                          QString where, std::optional<Fallback> fallback)
{
    queue({std::move(file), std::move(into), std::move(clipPath), std::move(where),
           std::move(fallback)});
}

void DecodeWorker::make(Maker make, std::shared_ptr<DecodedClip> into, QString clipPath)
{
    // No file and no fallback: when the maker fails, its problem is final.
    queue({{}, std::move(into), clipPath, clipPath, std::nullopt, std::move(make)});
}

void DecodeWorker::queue(Job job)
{
    {
        std::lock_guard lock(mutex_);
        // Tested under the lock stop() sets it in, so a job that comes too late is finished here
        // instead of being left in jobs_.
        if (quit_) {
            job.into->finish(nullptr, QStringLiteral("player closed"));
            return;
        }
        jobs_.push_back(std::move(job));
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
    // The job being worked on has already left jobs_; busy_ stands for it.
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

        auto [audio, problem] = job.make ? job.make() : decodeFile(job.file);
        ClipFolder::OwnProblem passedOver;
        QString decodedWhere = job.where;
        const QString key = messageText(PlaybackStatus::keyName(job.clipPath));
        // Messages once per version of the file: it is decoded once.
        if (!problem.isEmpty() && job.fallback) {
            // Saved before std::tie below overwrites problem with the fallback's result. If the
            // fallback fails too, finish() gets its problem as the clip's and this one as the
            // recording passed over.
            passedOver = {problem, job.where, false};
            std::fprintf(stderr,
                         "ljudora: egen inspelning av %s g\u00e5r inte att spela (%s: %s), "
                         "Ljudoras eget ljud anv\u00e4nds (%s)\n",
                         qUtf8Printable(key), qUtf8Printable(messageText(job.where)),
                         qUtf8Printable(problemInSwedish(problem)),
                         qUtf8Printable(messageText(job.fallback->where)));
            decodedWhere = job.fallback->where;
            std::tie(audio, problem) = decodeFile(job.fallback->file);
        }
        if (!problem.isEmpty())
            std::fprintf(stderr, "ljudora: ljudet f\u00f6r %s g\u00e5r inte att spela (%s): %s\n",
                         qUtf8Printable(key), qUtf8Printable(messageText(decodedWhere)),
                         qUtf8Printable(problemInSwedish(problem)));
        // Finished before decoded_ runs, so the callback finds the result in place. busy_ falls
        // only after both, so waitUntilIdle() covers the callback too.
        job.into->finish(std::move(audio), std::move(problem), std::move(passedOver));
        if (decoded_)
            decoded_();

        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace ljudora
