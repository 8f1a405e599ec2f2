/*
 * Takes a picture of the screen under the pointer and returns it as PNG. captureWithin() checks
 * the permission, hides the caller's windows, gets the image from the portal on Wayland or from Qt
 * elsewhere, and shows the windows again. What the portal answered and what the picture held is
 * reported to the shared DesktopScreenPermission. The remaining functions are the steps it is
 * built from: choosing the screen, cropping a whole-desktop picture to it, and scaling and
 * encoding.
 */
#include "platform/screen_context.h"

#include "platform/desktop_screen_permission.h"
#include "platform/desktop_session.h"
#include "platform/portal_screenshot.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <QCoroTimer>

#include <chrono>
#include <cmath>

namespace wexa {

namespace {

using namespace std::chrono_literals;

// Long enough for the X server (and a compositor, where one runs) to take
// the hidden windows off the screen before it is read.
constexpr auto kSettle = 150ms;

} // namespace

QScreen* ScreenContext::screenUnder(const QPoint& point)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen;
    }
    // Reached when the point lies in a gap between screens; null if there are no screens at all,
    // which captureWithin() checks for.
    return QGuiApplication::primaryScreen();
}

std::optional<QByteArray> ScreenContext::png(const QImage& image, qreal maxWidth)
{
    if (image.isNull() || image.width() <= 0)
        return std::nullopt;
    // Capped at 1, so small pictures keep their size: with maxWidth 1600, 3200 pixels give 0.5 and
    // 800 give 1.
    const qreal scale = std::min(maxWidth / image.width(), 1.0);
    const qreal width = scale < 1 ? maxWidth : image.width();
    // Multiplied before dividing, so whole results stay whole (2880 x 1800
    // gives exactly 1000, not 999.99...).
    const qreal height = scale < 1 ? image.height() * maxWidth / image.width() : image.height();
    const int pixelsWide = int(std::trunc(width));
    const int pixelsHigh = int(std::trunc(height));
    // A very flat picture can lose all its height: 4000 x 2 at maxWidth 1600 gives 0.8, cut to 0.
    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return std::nullopt;

    QImage bitmap(pixelsWide, pixelsHigh, QImage::Format_RGBA8888);
    bitmap.fill(Qt::transparent);
    {
        // The scope ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn at the uncut height, so the proportions hold and the fraction falls off the
        // bottom: 2560 x 1081 at 1600 gives 675.625, of which 675 rows are kept.
        painter.drawImage(QRectF(0, 0, width, height), image);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG") || data.isEmpty())
        return std::nullopt;
    return data;
}

bool ScreenContext::isBlank(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return true;
    // One 32-bit value per pixel is what makes the cast of each line to QRgb below valid.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The comparison includes alpha, and the first differing pixel ends the search.
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

QImage ScreenContext::cropToScreen(const QImage& desktop, const QRect& layout, const QRect& screen)
{
    if (desktop.isNull() || layout.isEmpty() || layout == screen)
        return desktop;
    // Picture pixels per logical unit, taken from the widths and used for both axes. A 7680 pixel
    // picture of a layout 3840 wide gives 2, so a screen 1920 to the right of the layout's left
    // edge starts at pixel 3840.
    const qreal scale = qreal(desktop.width()) / layout.width();
    // The layout's origin is subtracted because it can be negative, when a screen lies left of or
    // above the primary one.
    const QRect part(
        QPoint(qRound((screen.x() - layout.x()) * scale), qRound((screen.y() - layout.y()) * scale)),
        QSize(qRound(screen.width() * scale), qRound(screen.height() * scale)));
    // Rounding can push the part past the picture's edge, and copy() would fill that area with
    // blank pixels.
    const QRect inside = part.intersected(desktop.rect());
    return inside.isEmpty() ? desktop : desktop.copy(inside);
}

QCoro::Task<std::optional<QByteArray>> ScreenContext::capture(QList<QWidget*> excluding)
{
    return captureWithin(std::move(excluding), PortalScreenshot::kAnswerWait);
}

QCoro::Task<std::optional<QByteArray>> ScreenContext::captureWithin(
    QList<QWidget*> excluding, std::chrono::milliseconds portalWait)
{
    // After a refusal the desktop is asked again only through request().
    if (!ScreenPermission::instance().preflight())
        co_return std::nullopt;
    // Held weakly, since the screen can be unplugged while the coroutine is suspended; it is
    // tested again after the waits.
    QPointer<QScreen> screen = screenUnder(QCursor::pos());
    if (!screen)
        co_return std::nullopt;

    // Only windows on screen need to leave it; each comes back afterwards,
    // the active one active again.
    QList<QPointer<QWidget>> hidden;
    QPointer<QWidget> active;
    for (QWidget* widget : excluding) {
        // Child widgets and windows already hidden are passed over, so the end of the capture does
        // not show something that was not visible before.
        if (!widget || !widget->isWindow() || !widget->isVisible())
            continue;
        // Asked before hide(), because a hidden window is no longer the active one.
        if (widget->isActiveWindow())
            active = widget;
        hidden.append(widget);
        widget->hide();
    }
    // From the first hide() to the loop that shows the windows again there must be no early
    // return, or they would stay hidden.
    if (!hidden.isEmpty())
        co_await QCoro::sleepFor(kSettle);

    QImage image;
    // Turns false when no attempt to read the screen was made, so that the missing image is not
    // noted as an empty picture.
    bool looked = true;
    DesktopScreenPermission& desktop = DesktopScreenPermission::desktop();
    if (DesktopSession::kind() == DesktopSession::Kind::Wayland) {
        // Asked every time: a desktop without the portal may have started it since.
        const PortalScreenshot::Result shot
            = co_await PortalScreenshot::take(QDBusConnection::sessionBus(), portalWait);
        // Every status is noted, Done included, before the picture itself is judged.
        desktop.note(shot.status);
        // The portal pictures the whole desktop: keep the screen under the pointer.
        if (shot.status == PortalAnswer::Status::Done)
            image = screen ? cropToScreen(shot.image, screen->virtualGeometry(), screen->geometry())
                           : shot.image;
        else if (shot.status == PortalAnswer::Status::NoPortal && screen)
            image = screen->grabWindow(0).toImage();
        else
            looked = false;
    } else if (screen) {
        image = screen->grabWindow(0).toImage();
    } else {
        looked = false;
    }
    const DesktopScreenPermission::Picture taken = DesktopScreenPermission::pictureOf(image);
    if (looked)
        desktop.notePicture(taken);
    // Only a picture judged as Seen is encoded; otherwise the caller gets nothing.
    const std::optional<QByteArray> picture
        = taken == DesktopScreenPermission::Picture::Seen ? png(image, kMaxWidth) : std::nullopt;

    for (const QPointer<QWidget>& widget : hidden) {
        // A window may have been deleted during the waits; its pointer is then null.
        if (widget)
            widget->show();
    }
    if (active) {
        active->raise();
        active->activateWindow();
    }
    co_return picture;
}

void ScreenContext::openSettings() { }

} // namespace wexa
