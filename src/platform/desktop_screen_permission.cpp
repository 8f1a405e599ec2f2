/*
 * Tracks what the desktop last answered about screen pictures and turns it into permission state
 * and messages. Answers arrive through note and notePicture, from the coroutines here, and both
 * signal a change. route() derives the way to capture from the session and m_last, and preflight,
 * refusal and unseen build on it, so setting m_last can change all of them at once.
 */
#include "platform/desktop_screen_permission.h"

#include "platform/desktop_session.h"
#include "platform/portal_screenshot.h"
#include "platform/screen_context.h"

#include <QImage>

namespace wexa {

namespace {

// NoPortal is not among these: it changes the route instead of blocking the permission.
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
    // Optimistic: on the portal route, no answer yet counts as allowed, and only a refusal as the
    // latest answer says no.
    return route() != Route::Portal || !m_last || !isRefusal(*m_last);
}

void DesktopScreenPermission::request()
{
    // The NoPortal route still asks, so a portal that has appeared since can replace that answer.
    // m_asking keeps a second request from starting while one waits.
    if (route() == Route::Direct || m_asking)
        return;
    m_asking = true;
    m_scope.start(askDesktop());
}

ScopedTask DesktopScreenPermission::askDesktop()
{
    const PortalScreenshot::Result probe = co_await PortalScreenshot::take(QDBusConnection::sessionBus());
    m_asking = false;
    // Listeners hear of the status first, with the picture still as it was, and again if the
    // picture's state differs.
    note(probe.status);
    if (probe.status == PortalAnswer::Status::Done)
        notePicture(pictureOf(probe.image));
}

void DesktopScreenPermission::lookForPortal()
{
    // Any earlier answer makes the look needless, and one look runs at a time.
    if (route() != Route::Portal || m_last || m_looking)
        return;
    m_looking = true;
    m_scope.start(lookOnBus());
}

ScopedTask DesktopScreenPermission::lookOnBus()
{
    // Remembers which look this is; if m_looks has moved on by the time the bus answers, the
    // result is dropped and m_looking is left alone.
    const int look = m_looks;
    const std::optional<bool> offered = co_await PortalScreenshot::offered(QDBusConnection::sessionBus());
    if (look != m_looks)
        co_return;
    // An empty answer is not equal to false, so an inconclusive look notes nothing and a later one
    // may try again.
    m_looking = false;
    // A capture may have answered meanwhile, which says more.
    if (offered == false && !m_last)
        note(PortalAnswer::Status::NoPortal);
}

ScreenPermission::Route DesktopScreenPermission::route() const
{
    if (DesktopSession::kind() != DesktopSession::Kind::Wayland)
        return Route::Direct;
    // Not final: any other status noted later brings the portal route back.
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
    // preflight lets only refusals through to this switch, so what remains here is Refused.
    default:
        // The portal gives this one answer both when the desktop refuses and
        // when it could not take the picture (its screenshot program failed).
        return QStringLiteral(
            "The desktop refused Wexa the screen or could not take a picture \u2014 click to ask again");
    }
}

QString DesktopScreenPermission::unseen() const
{
    // A refusal is explained by refusal() instead, so the two never both return text.
    if (m_picture == Picture::Seen || !preflight())
        return {};
    switch (route()) {
    case Route::Portal:
        // A blank picture did arrive, so it gets the closing message rather than the one about a
        // failed capture.
        if (m_picture == Picture::Blank)
            break;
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
    return QStringLiteral(
        "The picture of the screen came back blank, so Wexa sent your question without it.");
}

void DesktopScreenPermission::note(PortalAnswer::Status status)
{
    // Signals even when the status repeats, unlike notePicture, so a listener hears of each
    // answer.
    m_last = status;
    Q_EMIT events().changed();
}

DesktopScreenPermission::Picture DesktopScreenPermission::pictureOf(const QImage& image)
{
    if (image.isNull())
        return Picture::Missing;
    return ScreenContext::isBlank(image) ? Picture::Blank : Picture::Seen;
}

void DesktopScreenPermission::notePicture(Picture picture)
{
    if (m_picture == picture)
        return;
    m_picture = picture;
    Q_EMIT events().changed();
}

} // namespace wexa
