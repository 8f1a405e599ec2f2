/*
 * Keeps one process-wide count of live holds and emits settled() when it falls to zero. A hold
 * adds one when it is built and takes one off when it dies or is assigned over, unless it was
 * moved from. The cancellation is separate from the count: abandoning aborts requests, and the
 * count falls only as their holds go.
 */
#include "core/unfinished_work.h"

namespace wexa {

UnfinishedWork& UnfinishedWork::instance()
{
    static UnfinishedWork* work = new UnfinishedWork; // lives as long as the process
    return *work;
}

UnfinishedWork::Hold::Hold() { instance().add(); }

UnfinishedWork::Hold::~Hold()
{
    if (m_held)
        instance().remove();
}

// The share passes from one hold to the other, so the count does not change and the emptied hold's
// destructor takes nothing off.
UnfinishedWork::Hold::Hold(Hold&& other) noexcept
    : m_held(std::exchange(other.m_held, false))
{
}

UnfinishedWork::Hold& UnfinishedWork::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The overwritten hold gives up its own share first; with both held the count goes from 2
        // to 1.
        if (m_held)
            instance().remove();
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void UnfinishedWork::add() { ++m_count; }

void UnfinishedWork::remove()
{
    Q_ASSERT(m_count > 0);
    if (--m_count == 0)
        Q_EMIT settled();
}

QList<QObject*> UnfinishedWork::requestsUnderWay() const { return m_cancellation->requests(); }

void UnfinishedWork::commitPending() { Q_EMIT commitRequested(); }

void UnfinishedWork::abandon()
{
    // Later work registers with a fresh one.
    const std::shared_ptr<Cancellation> ending
        = std::exchange(m_cancellation, std::make_shared<Cancellation>());
    ending->cancel();
}

} // namespace wexa
