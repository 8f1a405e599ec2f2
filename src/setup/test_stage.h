#pragma once

#include "core/task_scope.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace wexa {

class Clock;
class Door;
class Session;
class TextButton;

// The mail set-up's test stage: send any mail from your own address to the
// inbound address, then "I've sent it" watches for it: up to 24 looks at the
// service, 5 seconds apart; after the seventh without it a hint and "Try
// again" (which starts a new watch in place of the one running) show. A reply
// that says found, with or without the sender, is the arrival.
class TestStage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAttempts = 24;
    static constexpr int kSlowAttempt = 6; // counted from 0: the seventh
    static constexpr std::chrono::milliseconds kInterval { 5000 };

    TestStage(
        const std::optional<QString>& address, Session& session, Clock& clock, QWidget* parent = nullptr);

    void waitForTest();
    bool isWaiting() const { return m_waiting; }
    bool isSlow() const { return m_slow; }
    bool hasArrived() const { return m_arrived; }
    std::optional<QString> arrivedFrom() const { return m_arrivedFrom; }

    Door* sentButton() const { return m_sent; }
    Door* continueButton() const { return m_continue; }
    QLabel* arrival() const { return m_arrival; }
    QWidget* watching() const { return m_watching; }
    QLabel* slowText() const { return m_slowText; }
    TextButton* tryAgain() const { return m_tryAgain; }

Q_SIGNALS:
    void next();

private:
    ScopedTask attempt(quint64 watch, int number);
    void refresh();

    Session& m_session;
    Clock& m_clock;
    bool m_waiting = false;
    bool m_slow = false;
    bool m_arrived = false;
    std::optional<QString> m_arrivedFrom;
    quint64 m_watch = 0;
    QLabel* m_arrival;
    Door* m_continue;
    Door* m_sent;
    QWidget* m_watching;
    QLabel* m_slowText;
    TextButton* m_tryAgain;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
