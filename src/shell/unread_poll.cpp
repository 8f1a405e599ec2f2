#include "shell/unread_poll.h"

namespace wexa {

UnreadPoll::UnreadPoll(Fetch fetch, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(interval);
    connect(&m_wait, &QTimer::timeout, this, [this] { m_scope.start(ask(m_generation)); });
}

void UnreadPoll::start()
{
    if (m_running)
        return;
    m_running = true;
    // A request of the earlier run is still ending: this run asks after it.
    if (!m_asking)
        m_scope.start(ask(m_generation));
}

void UnreadPoll::stop()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    m_wait.stop();
    if (m_canceller)
        m_canceller->cancel();
}

ScopedTask UnreadPoll::ask(quint64 generation)
{
    m_asking = true;
    auto canceller = std::make_shared<Canceller>();
    m_canceller = canceller;
    const std::optional<int> count = co_await m_fetch(canceller);
    m_asking = false;
    m_canceller.reset();
    if (generation != m_generation) {
        // Stopped while asking; started again since, the new run asks now.
        if (m_running)
            m_scope.start(ask(m_generation));
        co_return;
    }
    // Waiting before the count goes out: a receiver may stop the poll (which
    // stops the wait) or destroy it, and nothing here runs after that.
    if (m_running)
        m_wait.start();
    if (count)
        Q_EMIT unreadCount(*count);
}

} // namespace wexa
