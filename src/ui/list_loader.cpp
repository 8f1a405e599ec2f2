#include "ui/list_loader.h"

namespace wexa {

ListLoader::ListLoader(QObject* parent)
    : QObject(parent)
{
}

ListLoader::~ListLoader()
{
    // An abort may end the load at once: its answer is not shown any more.
    ++m_generation;
    if (m_abort)
        std::exchange(m_abort, nullptr)();
}

void ListLoader::retry()
{
    // load() replaces m_again while it runs: call a copy.
    if (const auto again = m_again)
        again();
}

void ListLoader::cancel()
{
    if (m_state != State::Loading)
        return;
    if (m_abort)
        std::exchange(m_abort, nullptr)();
    ++m_generation;
    m_failure.clear();
    setState(State::Idle);
}

void ListLoader::startOver()
{
    cancel();
    m_hasLoaded = false;
    m_hasFinished = false;
    m_failure.clear();
    m_state = State::Idle;
    Q_EMIT stateChanged(m_state);
}

quint64 ListLoader::start(std::function<void()> abort)
{
    if (m_abort)
        std::exchange(m_abort, nullptr)();
    m_abort = std::move(abort);
    ++m_generation;
    m_failure.clear();
    setState(State::Loading);
    return m_generation;
}

void ListLoader::finish(State state, QString failure)
{
    m_failure = std::move(failure);
    if (state != State::Failed)
        m_hasLoaded = true;
    m_hasFinished = true;
    setState(state);
}

void ListLoader::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace wexa
