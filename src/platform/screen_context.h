#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <chrono>
#include <optional>

class QImage;
class QPoint;
class QRect;
class QScreen;
class QWidget;

namespace wexa {

// What is on the user's screen, for a question that asks about it: the
// screen under the pointer as PNG, at most 1600 pixels wide, without the
// windows the caller names. On X11 the named windows are hidden for the
// moment of the grab and shown again afterwards. On Wayland the picture comes
// from the desktop's screenshot portal (see DesktopScreenPermission), with the
// named windows hidden the same way. A picture that is empty or of a single
// colour (what a Wayland desktop gives a screen read it does not allow: none,
// or all black) is no picture of the screen: the capture brings nothing, and
// the permission says why (ScreenPermission::unseen). On Wayland every
// capture asks the screenshot portal, so a portal that started since the last
// one is used.
class ScreenContext {
public:
    static constexpr int kMaxWidth = 1600;

    // Nothing when capturing is not permitted, no screen is found or the
    // picture cannot be made; never shows anything to the user itself (a
    // Wayland desktop may ask its own question the first time). A portal that
    // refuses, is cancelled or does not answer within portalWait gives
    // nothing, and the permission then says why.
    static QCoro::Task<std::optional<QByteArray>> capture(QList<QWidget*> excluding);
    static QCoro::Task<std::optional<QByteArray>> captureWithin(
        QList<QWidget*> excluding, std::chrono::milliseconds portalWait);

    // The part of a picture of the whole desktop layout (logical
    // coordinates) that shows one screen; the picture as it is when the
    // layout is that screen or the part falls outside the picture.
    static QImage cropToScreen(const QImage& desktop, const QRect& layout, const QRect& screen);

    // The picture scaled down (never up) to at most maxWidth pixels wide, the
    // height scaled by the same factor and cut to whole pixels, as 8-bit RGBA
    // PNG. Nothing for an empty picture or one that scales to no pixels.
    static std::optional<QByteArray> png(const QImage& image, qreal maxWidth);

    // Whether the picture shows nothing: no pixels, or every pixel alike.
    static bool isBlank(const QImage& image);

    // The first screen whose area holds the point, else the primary screen.
    static QScreen* screenUnder(const QPoint& point);

    // Where the user grants screen capture. An X11 desktop has no such
    // place, so this does nothing here.
    static void openSettings();
};

} // namespace wexa
