/*
 * Runs the agent's delayed actions on single-shot Qt timers, through one shared clock created on
 * first use.
 */
#include "agent/agent_clock.h"

#include <QTimer>

namespace wexa {

namespace {

class TimerClock final : public AgentClock {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override
    {
        // With a context, Qt drops the pending action once that object is destroyed.
        if (context)
            QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
        else
            QTimer::singleShot(delay, Qt::PreciseTimer, std::move(action));
    }
};

} // namespace

AgentClock& AgentClock::real()
{
    static TimerClock clock;
    return clock;
}

} // namespace wexa
