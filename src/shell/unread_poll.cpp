#include "shell/unread_poll.h"

#include <QPointer>

namespace wexa {

UnreadPoll::UnreadPoll(Fetch fetch, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(interval);
    connect(&m_wait, &QTimer::timeout, this, [this] { ask(m_generation); });
}

UnreadPoll::~UnreadPoll()
{
    // An abort may end the request at once: its answer finds this poll stopped.
    stop();
}

void UnreadPoll::start()
{
    if (m_running)
        return;
    m_running = true;
    // A request of the earlier run is still ending: this run asks after it.
    if (!m_asking)
        ask(m_generation);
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

QCoro::Task<> UnreadPoll::ask(quint64 generation)
{
    QPointer self(this);
    m_asking = true;
    auto canceller = std::make_shared<Canceller>();
    m_canceller = canceller;
    const std::optional<int> count = co_await m_fetch(canceller);
    if (!self)
        co_return;
    m_asking = false;
    m_canceller.reset();
    if (generation != m_generation) {
        // Stopped while asking; started again since, the new run asks now.
        if (m_running)
            ask(m_generation);
        co_return;
    }
    if (count)
        Q_EMIT unreadCount(*count);
    // A receiver may have stopped the poll, or destroyed it.
    if (self && generation == m_generation && m_running)
        m_wait.start();
}

} // namespace wexa
