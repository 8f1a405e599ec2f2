#pragma once

#include <coroutine>
#include <functional>
#include <memory>

namespace wexa {

// Where offThread's work runs (the global pool) and how its end comes back
// to the thread that waits for it.
//
// The application object going ends it all at once, before anything of the
// application is taken down: work on the pool is told to stop (a long
// decode stops at its next record, see stopping()), and no waiting
// coroutine is resumed any more, whatever ends afterwards. So the process
// neither waits long for a decode nobody will see, nor resumes one into
// what is being taken down.
class OffThreadPool {
public:
    // One piece of work, as the thread that waits for it sees it.
    struct Job {
        virtual ~Job() = default;
        std::coroutine_handle<> waiting;
    };

    // Runs run on a thread of the pool, then resumes the job's waiting
    // coroutine on this thread (which runs an event loop). False, and
    // nothing started, without an application object or once it is going.
    static bool start(std::shared_ptr<Job> job, std::function<void()> run);
    // Whether the application object is going: work on the pool stops early,
    // and its result is never taken. Any thread may ask.
    static bool stopping();
};

} // namespace wexa
