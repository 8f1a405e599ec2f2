/*
 * Keeps an abort callback for each guarded request and runs those of the surviving requests once,
 * on the first cancel(). A thread-local pointer tells running code which cancellation it is under.
 * Current swaps that pointer and later restores it, so its scopes must nest within one thread.
 */
#include "core/cancellation.h"

#include <algorithm>
#include <utility>

namespace wexa {

namespace {
thread_local std::shared_ptr<Cancellation> t_current;
}

std::shared_ptr<Cancellation> Cancellation::current() { return t_current; }

std::shared_ptr<Cancellation> Cancellation::exchangeCurrent(std::shared_ptr<Cancellation> next)
{
    return std::exchange(t_current, std::move(next));
}

void Cancellation::guard(QObject* request, std::function<void()> abort)
{
    if (!request)
        return;
    if (m_cancelled) {
        abort();
        return;
    }
    // A long-lived task makes many requests: forget the ones already gone.
    std::erase_if(m_guarded, [](const Guarded& guarded) { return guarded.request.isNull(); });
    m_guarded.push_back({ request, std::move(abort) });
}

QList<QObject*> Cancellation::requests() const
{
    QList<QObject*> live;
    for (const Guarded& one : m_guarded) {
        if (one.request)
            live.append(one.request.data());
    }
    return live;
}

void Cancellation::cancel()
{
    if (m_cancelled)
        return;
    // Set before the aborts run: a guard() call made from one of them aborts at once, and a nested
    // cancel() returns.
    m_cancelled = true;
    // An abort may finish its request at once and run what waited for it.
    const std::vector<Guarded> guarded = std::exchange(m_guarded, {});
    for (const Guarded& one : guarded) {
        // Tested again for each entry, as an earlier abort may have destroyed this request.
        if (one.request)
            one.abort();
    }
}

Cancellation::Current::Current(std::shared_ptr<Cancellation> cancellation)
    : m_outer(exchangeCurrent(std::move(cancellation)))
{
}

Cancellation::Current::~Current() { t_current = std::move(m_outer); }

} // namespace wexa
