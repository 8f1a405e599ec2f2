#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace wexa {

// The requests one scoped task has under way. A request registers here when
// it is made while the task's body runs (or under a cancellation its
// coroutine took when it began, for a request made after a wait); destroying
// the task before it ends cancels them all, and a request made after that is
// cancelled at once.
class Cancellation {
public:
    // The cancellation of the scoped task whose body is running; null outside one.
    static std::shared_ptr<Cancellation> current();

    // Calls abort while request exists, when this is cancelled (at once when
    // it already is). A request that is gone by then is skipped.
    void guard(QObject* request, std::function<void()> abort);
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // The guarded requests that still exist.
    QList<QObject*> requests() const;

    // Makes next the current cancellation and gives the one before (for the
    // scoped task, as its body starts and stops running).
    static std::shared_ptr<Cancellation> exchangeCurrent(std::shared_ptr<Cancellation> next);

    // Makes a cancellation the current one for the lifetime of the value.
    class Current {
    public:
        explicit Current(std::shared_ptr<Cancellation> cancellation);
        ~Current();
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        std::shared_ptr<Cancellation> m_outer;
    };

private:
    struct Guarded {
        QPointer<QObject> request;
        std::function<void()> abort;
    };
    std::vector<Guarded> m_guarded;
    bool m_cancelled = false;
};

} // namespace wexa
