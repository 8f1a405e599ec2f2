#include "workspaces/document_pacer.h"

namespace wexa {

DocumentPacer::DocumentPacer(std::function<bool()> pull, QObject* parent)
    : QObject(parent)
    , m_pull(std::move(pull))
{
    m_timer.setSingleShot(true);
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
    if (!m_dirty)
        return;
    m_dirty = false;
    ++m_pulls;
    m_rendering = m_pull() || m_rendering;
}

void DocumentPacer::schedule()
{
    if (!m_dirty || m_rendering || m_timer.isActive())
        return;
    m_timer.start(int(std::min<qint64>(m_lastCost, 1000)));
}

void DocumentPacer::run()
{
    if (!m_dirty || m_rendering)
        return;
    m_dirty = false;
    ++m_pulls;
    QElapsedTimer cost;
    cost.start();
    m_rendering = m_pull();
    m_lastCost = cost.elapsed();
}

} // namespace wexa
