/*
 * Shows one of three views, picked from the session's email and the onboarded flag, building it
 * through its factory at each switch.
 */
#include "shell/root_window.h"

#include "client/session.h"

#include <QStackedLayout>

namespace wexa {

RootWindow::RootWindow(Session& session, bool onboarded, Views views, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_onboarded(onboarded)
    , m_views(std::move(views))
    , m_stack(new QStackedLayout(this))
{
    connect(&m_session, &Session::emailChanged, this, &RootWindow::choose);
    choose();
}

void RootWindow::choose()
{
    const Shown wanted = !m_session.email() ? Shown::signIn : !m_onboarded ? Shown::onboarding : Shown::main;
    // m_shown starts as signIn before any view exists, so without the m_current test the first
    // sign-in view would not be built.
    if (m_current && wanted == m_shown)
        return;
    QWidget* next = nullptr;
    switch (wanted) {
    case Shown::signIn:
        next = m_views.signIn();
        break;
    case Shown::onboarding:
        next = m_views.onboarding([this] {
            m_onboarded = true;
            choose();
        });
        break;
    case Shown::main:
        next = m_views.main();
        break;
    }
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    // Deferred because the old view may still be running, as when onboarding calls its done
    // action.
    if (m_current)
        m_current->deleteLater();
    m_current = next;
    m_shown = wanted;
}

} // namespace wexa
