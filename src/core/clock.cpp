/*
 * Runs delayed actions on single-shot QTimers, through one shared object that holds no state.
 */
#include "core/clock.h"

#include <QTimer>

namespace wexa {

namespace {

class TimerClock final : public Clock {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override
    {
        // Without a context nothing cancels the action, so what it captures must outlive the
        // delay.
        if (context)
            QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
        else
            QTimer::singleShot(delay, Qt::PreciseTimer, std::move(action));
    }
};

} // namespace

Clock& Clock::real()
{
    static TimerClock clock;
    return clock;
}

} // namespace wexa
