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

void UnreadPoll::start()
{
    if (m_running)
        return;
    m_running = true;
    ask(++m_generation);
}

void UnreadPoll::stop()
{
    m_running = false;
    ++m_generation;
    m_wait.stop();
}

QCoro::Task<> UnreadPoll::ask(quint64 generation)
{
    QPointer self(this);
    const std::optional<int> count = co_await m_fetch();
    if (!self || generation != m_generation)
        co_return;
    if (count)
        Q_EMIT unreadCount(*count);
    // A receiver may have stopped the poll, or destroyed it.
    if (self && generation == m_generation)
        m_wait.start();
}

} // namespace wexa
