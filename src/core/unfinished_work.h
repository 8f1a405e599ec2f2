#pragma once

#include "core/cancellation.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <type_traits>
#include <utility>

namespace wexa {

// The changes the user asked for that are still on their way to the service
// (saves, sends, replies, and edits queued behind them), so that quitting can
// send what is pending and wait for it. One per process, on the interface
// thread.
class UnfinishedWork : public QObject {
    Q_OBJECT

public:
    static UnfinishedWork& instance();

    // Counts as unfinished work while it lives (a queue that holds edits
    // waiting for an earlier save keeps one).
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        bool m_held = true;
    };

    // The task, counted as unfinished work until it ends.
    template <typename T> static QCoro::Task<T> track(QCoro::Task<T> task)
    {
        const Hold hold;
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            co_return co_await std::move(task);
    }

    int count() const { return m_count; }

    // The cancellation that requests made for this work register with. It is
    // cancelled only by abandon(), never when the view that asked goes.
    std::shared_ptr<Cancellation> cancellation() const { return m_cancellation; }
    // The requests of this work that are still under way.
    QList<QObject*> requestsUnderWay() const;

    // Asks every editor holding an edit not yet sent (a delayed save, a field
    // being typed) to send it now.
    void commitPending();
    // Gives up on the work still under way: aborts its requests, which then
    // end as failures.
    void abandon();

Q_SIGNALS:
    void commitRequested();
    // No unfinished work is left.
    void settled();

private:
    UnfinishedWork() = default;
    void add();
    void remove();

    int m_count = 0;
    std::shared_ptr<Cancellation> m_cancellation = std::make_shared<Cancellation>();
};

} // namespace wexa
