#pragma once

#include "core/clock.h"

#include <QList>
#include <QPointer>

#include <algorithm>

namespace wexa::test {

// A clock that stands still until the test advances it: timers fire, in
// order, only inside advance().
class ManualClock final : public Clock {
public:
    using ms = std::chrono::milliseconds;

    void callAfter(ms delay, QObject* context, std::function<void()> action) override
    {
        m_timers.append(Timer {
            m_now + delay, m_sequence++, QPointer<QObject>(context), context != nullptr, std::move(action) });
        m_requested.append(delay);
    }

    // Moves time on, firing every timer that falls due on the way, including
    // timers those set.
    void advance(ms duration)
    {
        const ms target = m_now + duration;
        for (;;) {
            dropDead();
            const auto due
                = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
                      return std::tie(a.due, a.sequence) < std::tie(b.due, b.sequence);
                  });
            if (due == m_timers.end() || due->due > target)
                break;
            m_now = due->due;
            const Timer timer = *due;
            m_timers.erase(due);
            timer.action();
        }
        m_now = target;
    }

    // Fixes the wall-clock time; it then moves on with advance(). Until
    // this is called, now() is the computer's time.
    void setNow(const QDateTime& wallTime)
    {
        m_wall = wallTime;
        m_wallSetAt = m_now;
    }
    QDateTime now() const override
    {
        return m_wall.isValid() ? m_wall.addMSecs((m_now - m_wallSetAt).count()) : Clock::now();
    }

    // Timers still to fire (whose context is alive).
    int pending()
    {
        dropDead();
        return int(m_timers.size());
    }
    // The delay of the earliest timer still to fire.
    ms nextDelay()
    {
        dropDead();
        const auto next = std::min_element(
            m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
        return next == m_timers.end() ? ms(-1) : next->due - m_now;
    }
    // Every delay asked for, oldest first.
    const QList<ms>& requested() const { return m_requested; }
    void clearRequested() { m_requested.clear(); }

private:
    struct Timer {
        ms due;
        quint64 sequence;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> action;
    };

    void dropDead()
    {
        m_timers.removeIf([](const Timer& timer) { return timer.hasContext && !timer.context; });
    }

    ms m_now { 0 };
    QDateTime m_wall;
    ms m_wallSetAt { 0 };
    quint64 m_sequence = 0;
    QList<Timer> m_timers;
    QList<ms> m_requested;
};

} // namespace wexa::test
