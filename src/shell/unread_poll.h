#pragma once

#include "client/service_transport.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace wexa {

// Keeps the unread count current: one request at once, then the next one an
// interval after it has finished. A failed request changes nothing. Stopping
// cancels the request under way; an answer from before a stop is dropped.
class UnreadPoll : public QObject {
    Q_OBJECT

public:
    // The unread count, or nothing when the request failed. The request ends
    // early, without a count, when the canceller is cancelled.
    using Canceller = ServiceTransport::Canceller;
    using Fetch = std::function<QCoro::Task<std::optional<int>>(std::shared_ptr<Canceller>)>;

    UnreadPoll(Fetch fetch, std::chrono::milliseconds interval, QObject* parent = nullptr);

    // Asks at once, then after every interval; starting a running poll does
    // nothing. Started again while a cancelled request has not ended yet, it
    // asks as soon as that one has ended.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // Whether a request is under way.
    bool isAsking() const { return m_asking; }

Q_SIGNALS:
    void unreadCount(int count);

private:
    ScopedTask ask(quint64 generation);

    Fetch m_fetch;
    QTimer m_wait;
    bool m_running = false;
    bool m_asking = false;
    std::shared_ptr<Canceller> m_canceller; // of the request under way
    quint64 m_generation = 0; // an answer to a request of an earlier run is dropped
    // Last: destroying the poll ends the task under way and aborts its request.
    TaskScope m_scope;
};

} // namespace wexa
