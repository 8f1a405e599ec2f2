#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace wexa {

// The agent's timers: the pauses between polls and a program's time-out and
// grace period. Tests install a clock they advance by hand.
class AgentClock {
public:
    virtual ~AgentClock() = default;

    // Calls action once, on this thread, after delay (a monotonic clock),
    // unless context is destroyed first. A null context is never destroyed.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)
        = 0;

    // The real clock, QTimer-based.
    static AgentClock& real();

protected:
    AgentClock() = default;
};

} // namespace wexa
