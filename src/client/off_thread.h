#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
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
// simply never taken.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> offThread(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    // Shared: the pool's task is copied, and a promise cannot be.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    co_return co_await future;
}

} // namespace wexa
