#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace wexa {

// Keeps the unread count current: one request at once, then the next one an
// interval after it has finished. A failed request changes nothing.
class UnreadPoll : public QObject {
    Q_OBJECT

public:
    // The unread count, or nothing when the request failed.
    using Fetch = std::function<QCoro::Task<std::optional<int>>()>;

    UnreadPoll(Fetch fetch, std::chrono::milliseconds interval, QObject* parent = nullptr);

    // Asks at once, then after every interval; starting a running poll does nothing.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void unreadCount(int count);

private:
    QCoro::Task<> ask(quint64 generation);

    Fetch m_fetch;
    QTimer m_wait;
    bool m_running = false;
    quint64 m_generation = 0; // a request of an earlier run is dropped
};

} // namespace wexa
