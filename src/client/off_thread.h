#pragma once

#include "client/off_thread_pool.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

namespace wexa {

// Runs work on a thread of the global pool and resumes the awaiting
// coroutine on its own thread with work's result, a value. A long list's
// reply is decoded this way, so that the interface thread goes on painting
// and answering while its records are read:
//
//     auto decoding = offThread([body = reply->body] { return decodeEnvelope<...>(body, "..."); });
//     co_return co_await std::move(decoding);
//
// The task is made in a statement of its own: GCC 12 destroys a lambda made
// inside a co_await expression twice (here, the reply body it holds).
// work must hold everything it reads by value: the coroutine that awaits it
// may be dropped (its owner gone) before it ends, and then its result is
// simply never taken. Once the application object goes, the coroutine is
// never resumed, and work stops at its next record (OffThreadPool).
//
// Without an application object, or away from its thread, work runs on the
// spot.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> offThread(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    struct Job : OffThreadPool::Job {
        std::optional<Result> result;
    };
    struct Ended {
        std::shared_ptr<Job> job;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) const noexcept { job->waiting = waiting; }
        void await_resume() const noexcept { }
    };

    auto job = std::make_shared<Job>();
    // The pool's copy of work is its own: the lambda may outlive this frame.
    if (!OffThreadPool::start(job, [job, work]() mutable { job->result.emplace(work()); }))
        co_return work();
    // Named: GCC 12 destroys a braced temporary of a co_await twice.
    Ended ended { job };
    co_await ended;
    co_return std::move(*job->result);
}

} // namespace wexa
