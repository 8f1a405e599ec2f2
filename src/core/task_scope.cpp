#include "core/task_scope.h"

#include <algorithm>

namespace wexa {

ScopedTask::~ScopedTask()
{
    if (m_handle)
        m_handle.destroy();
}

void ScopedTask::promise_type::finish(Handle self) noexcept
{
    if (TaskScope* scope = self.promise().m_scope)
        scope->release(self);
    self.destroy();
}

void ScopedTask::promise_type::discard(Handle self) noexcept
{
    // The frame goes first: a request aborted now may finish at once, and
    // nothing of the task may wait for it any more.
    const std::shared_ptr<Cancellation> cancellation = std::move(self.promise().m_cancellation);
    self.destroy();
    cancellation->cancel();
}

TaskScope::~TaskScope()
{
    m_closing = true;
    std::vector<std::shared_ptr<Cancellation>> cancellations;
    while (!m_tasks.empty()) {
        const ScopedTask::Handle task = m_tasks.back();
        m_tasks.pop_back();
        ScopedTask::promise_type& promise = task.promise();
        promise.m_scope = nullptr;
        if (promise.m_running) {
            promise.m_orphaned = true;
        } else {
            cancellations.push_back(std::move(promise.m_cancellation));
            task.destroy();
        }
    }
    // Only once every frame is gone: an abort may finish its request at once.
    for (const std::shared_ptr<Cancellation>& cancellation : cancellations)
        cancellation->cancel();
}

void TaskScope::start(ScopedTask task) { start(std::move(task), nullptr); }

void TaskScope::start(ScopedTask task, std::shared_ptr<void> keep)
{
    const ScopedTask::Handle handle = task.take();
    ScopedTask::promise_type& promise = handle.promise();
    promise.m_keep = std::move(keep);
    if (m_closing) {
        handle.destroy();
        return;
    }
    promise.m_scope = this;
    m_tasks.push_back(handle);
    promise.enter();
    // The scope may be gone when this returns.
    handle.resume();
}

void TaskScope::release(ScopedTask::Handle task)
{
    const auto found = std::ranges::find(m_tasks, task);
    if (found != m_tasks.end())
        m_tasks.erase(found);
}

} // namespace wexa
