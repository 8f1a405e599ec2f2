#include "platform/desktop_screen_permission.h"

#include "platform/desktop_session.h"
#include "platform/portal_screenshot.h"
#include "platform/screen_context.h"

namespace wexa {

namespace {

bool isRefusal(PortalAnswer::Status status)
{
    return status == PortalAnswer::Status::Cancelled || status == PortalAnswer::Status::Refused
        || status == PortalAnswer::Status::Unanswered;
}

} // namespace

DesktopScreenPermission& DesktopScreenPermission::desktop()
{
    static DesktopScreenPermission desktop;
    return desktop;
}

bool DesktopScreenPermission::preflight() const
{
    return route() != Route::Portal || !m_last || !isRefusal(*m_last);
}

void DesktopScreenPermission::request()
{
    if (route() == Route::Direct || m_asking)
        return;
    m_asking = true;
    m_scope.start(askDesktop());
}

ScopedTask DesktopScreenPermission::askDesktop()
{
    const PortalScreenshot::Result probe = co_await PortalScreenshot::take(QDBusConnection::sessionBus());
    m_asking = false;
    note(probe.status);
    if (probe.status == PortalAnswer::Status::Done)
        noteSeen(!ScreenContext::isBlank(probe.image));
}

ScreenPermission::Route DesktopScreenPermission::route() const
{
    if (DesktopSession::kind() != DesktopSession::Kind::Wayland)
        return Route::Direct;
    return m_last == PortalAnswer::Status::NoPortal ? Route::NoPortal : Route::Portal;
}

QString DesktopScreenPermission::refusal() const
{
    if (preflight() || !m_last)
        return {};
    switch (*m_last) {
    case PortalAnswer::Status::Cancelled:
        return QStringLiteral("The desktop's screen request was cancelled \u2014 click to ask again");
    case PortalAnswer::Status::Unanswered:
        return QStringLiteral("The desktop did not answer in time \u2014 click to ask again");
    default:
        // The portal gives this one answer both when the desktop refuses and
        // when it could not take the picture (its screenshot program failed).
        return QStringLiteral(
            "The desktop refused Wexa the screen or could not take a picture \u2014 click to ask again");
    }
}

QString DesktopScreenPermission::unseen() const
{
    if (!m_unseen || !preflight())
        return {};
    switch (route()) {
    case Route::Portal:
        return QStringLiteral(
            "The desktop could not take a picture of the screen \u2014 Wexa tries again with your next "
            "question");
    case Route::NoPortal:
        return QStringLiteral(
            "This desktop gives Wexa no picture of the screen: it has no screenshot portal \u2014 Wexa "
            "looks for one again with your next question");
    case Route::Direct:
        break;
    }
    return QStringLiteral("The screen came out blank \u2014 Wexa tries again with your next question");
}

void DesktopScreenPermission::note(PortalAnswer::Status status)
{
    m_last = status;
    Q_EMIT events().changed();
}

void DesktopScreenPermission::noteSeen(bool seen)
{
    if (m_unseen == !seen)
        return;
    m_unseen = !seen;
    Q_EMIT events().changed();
}

} // namespace wexa
