#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

namespace wexa {

// Timers that tests control: the agent's pauses and time-outs, the views'
// typewriters and flashes. Tests install a clock they advance by hand.
class Clock {
public:
    virtual ~Clock() = default;

    // Calls action once, on this thread, after delay (a monotonic clock),
    // unless context is destroyed first. A null context is never destroyed.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)
        = 0;

    // The wall-clock time now, in the local time zone. Views that show
    // "today" ask here, so tests can fix the day.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The real clock, QTimer-based.
    static Clock& real();

protected:
    Clock() = default;
};

} // namespace wexa
