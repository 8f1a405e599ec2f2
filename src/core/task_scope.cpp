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

TaskScope::~TaskScope()
{
    m_closing = true;
    while (!m_tasks.empty()) {
        const ScopedTask::Handle task = m_tasks.back();
        m_tasks.pop_back();
        ScopedTask::promise_type& promise = task.promise();
        promise.m_scope = nullptr;
        if (promise.m_running)
            promise.m_orphaned = true;
        else
            task.destroy();
    }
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
    promise.m_running = true;
    m_tasks.push_back(handle);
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
