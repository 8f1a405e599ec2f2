#include "platform/desktop_screen_permission.h"

#include "platform/desktop_session.h"
#include "platform/portal_screenshot.h"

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
    if (route() != Route::Portal || m_asking)
        return;
    m_asking = true;
    m_scope.start(askDesktop());
}

ScopedTask DesktopScreenPermission::askDesktop()
{
    const PortalScreenshot::Result probe = co_await PortalScreenshot::take(QDBusConnection::sessionBus());
    m_asking = false;
    note(probe.status);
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
        return QStringLiteral("The desktop refused Wexa the screen \u2014 click to ask again");
    }
}

void DesktopScreenPermission::note(PortalAnswer::Status status)
{
    m_last = status;
    Q_EMIT events().changed();
}

} // namespace wexa
