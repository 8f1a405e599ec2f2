/*
 * Turns calls of grew() and renderFinished() into paced takes through one single-shot timer. Both
 * only arm it; run() checks again when it fires, and take() pulls and works out the next wait.
 * settle() skips the timer.
 */
#include "workspaces/document_pacer.h"

#include <algorithm>

namespace wexa {

DocumentPacer::DocumentPacer(std::function<bool()> pull, std::function<bool()> behind, QObject* parent)
    : QObject(parent)
    , m_pull(std::move(pull))
    , m_behind(std::move(behind))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DocumentPacer::run);
}

void DocumentPacer::grew()
{
    m_dirty = true;
    schedule();
}

void DocumentPacer::renderFinished()
{
    m_rendering = false;
    schedule();
}

void DocumentPacer::settle()
{
    m_timer.stop();
    if (m_dirty)
        take();
}

void DocumentPacer::schedule()
{
    if (!m_dirty || m_rendering || m_timer.isActive())
        return;
    // A render that took longer than the wait has used it up.
    const std::chrono::nanoseconds left = m_sinceTake.isValid()
        ? m_wait - std::chrono::nanoseconds(m_sinceTake.nsecsElapsed())
        : std::chrono::nanoseconds(0);
    m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(std::max(left, std::chrono::nanoseconds(0))));
}

void DocumentPacer::run()
{
    if (!m_dirty || m_rendering)
        return;
    if (m_behind && m_behind()) {
        m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(kMinimumWait));
        return;
    }
    take();
}

void DocumentPacer::take()
{
    m_dirty = false;
    ++m_pulls;
    QElapsedTimer cost;
    cost.start();
    // The pull comes first so that it happens even during a render, as settle() allows; that
    // earlier render then keeps the flag set.
    m_rendering = m_pull() || m_rendering;
    // A take of 2 ms gives a wait of 64 ms; from 31.25 ms on, the cap of 1 s holds.
    m_wait = std::clamp(
        std::chrono::nanoseconds(cost.nsecsElapsed()) * kWaitPerCost, kMinimumWait, kMaximumWait);
    m_sinceTake.start();
}

} // namespace wexa
