#pragma once

#include "core/cancellation.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace wexa {

class TaskScope;

namespace detail {

// What one suspension of a scoped task shares with the relay that waits on
// its behalf: the relay resumes `waiting` when the awaited work is done,
// unless the scoped task is gone by then.
struct RelayState {
    std::coroutine_handle<> waiting;
    bool done = false;
    std::exception_ptr error;
};

template <typename R> struct RelayCell : RelayState {
    std::optional<R> value;
};

template <> struct RelayCell<void> : RelayState {
};

// A coroutine that awaits a QCoro task and frees itself when it ends. The
// awaited operation, its awaiters and their callbacks live in its frame, so
// they stay valid after the scoped task that wanted the result is destroyed.
class Relay {
public:
    class promise_type {
    public:
        template <typename Task, typename Cell>
        promise_type(Task&, std::shared_ptr<Cell>& cell)
            : m_state(cell)
        {
        }

        Relay get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() const noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept
                {
                    // This awaiter lives in the frame: only locals after destroy().
                    const std::shared_ptr<RelayState> state = std::move(self.promise().m_state);
                    self.destroy();
                    state->done = true;
                    const std::coroutine_handle<> next = std::exchange(state->waiting, {});
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() const noexcept { }
            };
            return Final {};
        }
        void return_void() noexcept { }
        void unhandled_exception() noexcept { m_state->error = std::current_exception(); }

    private:
        std::shared_ptr<RelayState> m_state;
    };
};

template <typename R> Relay relay(QCoro::Task<R> task, std::shared_ptr<RelayCell<R>> cell)
{
    if constexpr (std::is_void_v<R>)
        co_await task;
    else
        cell->value.emplace(co_await task);
}

// What co_await of an awaitable gives in a QCoro task.
template <typename A>
using QCoroAwaitable
    = decltype(std::declval<QCoro::detail::TaskPromiseBase&>().await_transform(std::declval<A>()));
template <typename A>
using AwaitResult = QCoro::detail::awaitable_return_type_t<std::remove_cvref_t<QCoroAwaitable<A>>>;

// Any QCoro awaitable (a reply, a timer, a signal) as a task. An lvalue is
// held by reference, a temporary by value.
template <typename A, typename R> QCoro::Task<R> asTask(A awaitable)
{
    if constexpr (std::is_void_v<R>)
        co_await std::forward<A>(awaitable);
    else
        co_return co_await std::forward<A>(awaitable);
}

} // namespace detail

// A coroutine that a TaskScope owns. It starts when the scope takes it, and
// it never resumes after its scope is gone: the scope destroys its frame
// (locals included) at once, then aborts the requests the task has under way
// (those made through OwnedReply, see Cancellation). It may co_await
// anything a QCoro::Task can.
//
// Not awaitable itself: work that reports to the owner is a scoped task of
// its own; helpers it awaits are plain QCoro tasks that do not touch the
// owner. An exception that leaves it ends the program.
class ScopedTask {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    ScopedTask(ScopedTask&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    ScopedTask& operator=(ScopedTask&&) = delete;
    ScopedTask(const ScopedTask&) = delete;
    // A task no scope took never ran: its frame goes.
    ~ScopedTask();

private:
    friend class TaskScope;
    explicit ScopedTask(Handle handle)
        : m_handle(handle)
    {
    }
    Handle take() { return std::exchange(m_handle, {}); }

    Handle m_handle;
};

namespace detail {
template <typename R> class Gate;
}

class ScopedTask::promise_type {
public:
    ScopedTask get_return_object() noexcept { return ScopedTask(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    auto final_suspend() noexcept
    {
        struct Final {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle self) noexcept
            {
                self.promise().leave();
                finish(self);
            }
            void await_resume() const noexcept { }
        };
        return Final {};
    }
    void return_void() noexcept { }
    [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }

    template <typename R> detail::Gate<R> await_transform(QCoro::Task<R>&& task);
    template <typename A>
    requires(!std::is_same_v<std::remove_cvref_t<A>, ScopedTask>)
        detail::Gate<detail::AwaitResult<A>> await_transform(A&& awaitable);

private:
    friend class TaskScope;
    template <typename R> friend class detail::Gate;

    static void finish(Handle self) noexcept;
    // Destroys the frame of a task that has not ended, then cancels its requests.
    static void discard(Handle self) noexcept;

    // The body starts or stops running: its cancellation is the current one
    // while it runs.
    void enter()
    {
        m_running = true;
        m_outer = Cancellation::exchangeCurrent(m_cancellation);
    }
    void leave()
    {
        m_running = false;
        Cancellation::exchangeCurrent(std::move(m_outer));
    }

    TaskScope* m_scope = nullptr;
    std::shared_ptr<Cancellation> m_cancellation = std::make_shared<Cancellation>();
    std::shared_ptr<Cancellation> m_outer;
    // What the coroutine's body refers to, e.g. the lambda it runs in; it goes
    // with the frame.
    std::shared_ptr<void> m_keep;
    bool m_running = false;
    // The scope went while the body was running: the frame goes at its next
    // suspension.
    bool m_orphaned = false;
};

namespace detail {

// The awaiter of every co_await in a scoped task: the awaited work runs in a
// relay, and the task is resumed only while it still waits (its frame, which
// holds this gate, is alive).
template <typename R> class Gate {
public:
    Gate(QCoro::Task<R> task, ScopedTask::promise_type& promise)
        : m_cell(std::make_shared<RelayCell<R>>())
        , m_promise(&promise)
    {
        relay<R>(std::move(task), m_cell);
    }
    Gate(Gate&& other) noexcept = default;
    Gate& operator=(Gate&&) = delete;
    ~Gate()
    {
        if (m_cell)
            m_cell->waiting = {};
    }

    bool await_ready() const noexcept { return m_cell->done; }
    void await_suspend(ScopedTask::Handle self) noexcept
    {
        ScopedTask::promise_type* promise = m_promise;
        promise->leave();
        if (promise->m_orphaned) {
            ScopedTask::promise_type::discard(self); // this gate included
            return;
        }
        m_cell->waiting = self;
    }
    R await_resume()
    {
        if (!m_promise->m_running)
            m_promise->enter();
        if (m_cell->error)
            std::rethrow_exception(m_cell->error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*m_cell->value);
    }

private:
    std::shared_ptr<RelayCell<R>> m_cell;
    ScopedTask::promise_type* m_promise;
};

} // namespace detail

template <typename R> detail::Gate<R> ScopedTask::promise_type::await_transform(QCoro::Task<R>&& task)
{
    return detail::Gate<R>(std::move(task), *this);
}

template <typename A>
requires(!std::is_same_v<std::remove_cvref_t<A>, ScopedTask>)
    detail::Gate<detail::AwaitResult<A>> ScopedTask::promise_type::await_transform(A&& awaitable)
{
    using R = detail::AwaitResult<A>;
    return detail::Gate<R>(detail::asTask<A, R>(std::forward<A>(awaitable)), *this);
}

} // namespace wexa
