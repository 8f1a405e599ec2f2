#pragma once

#include "core/scoped_task.h"

#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <vector>

namespace wexa {

// Owns the running coroutines of one object, so that none of them resumes
// into the object after it is gone, whether or not its body checks. The
// object holds the scope as its last member (destroyed first, while the rest
// of the object still stands): destroying the scope destroys the frames of
// its suspended tasks on the spot; a task that is running at that moment
// (its body deleted the owner) goes at its next suspension. A task that
// finishes leaves the scope.
//
//     m_scope.start(chooseFiles()); // ScopedTask View::chooseFiles()
//     m_scope.spawn([this, id]() -> ScopedTask { ... co_await ...; });
class TaskScope {
public:
    TaskScope() = default;
    ~TaskScope();
    Q_DISABLE_COPY_MOVE(TaskScope)

    // Runs the task until its first suspension and keeps it until it ends.
    void start(ScopedTask task);

    // Like start, for a lambda coroutine: the lambda (and what it captured)
    // lives as long as its coroutine.
    template <typename Body>
    requires std::is_invocable_r_v<ScopedTask, Body&>
    void spawn(Body body)
    {
        auto kept = std::make_shared<Body>(std::move(body));
        ScopedTask task = (*kept)();
        start(std::move(task), std::move(kept));
    }

    // The tasks that have not ended.
    std::size_t size() const { return m_tasks.size(); }

private:
    friend class ScopedTask::promise_type;

    void start(ScopedTask task, std::shared_ptr<void> keep);
    void release(ScopedTask::Handle task);

    std::vector<ScopedTask::Handle> m_tasks;
    bool m_closing = false;
};

} // namespace wexa
