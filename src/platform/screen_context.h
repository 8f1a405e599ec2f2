#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <optional>

class QImage;
class QPoint;
class QScreen;
class QWidget;

namespace wexa {

// What is on the user's screen, for a question that asks about it: the
// screen under the pointer as PNG, at most 1600 pixels wide, without the
// windows the caller names. On X11 the named windows are hidden for the
// moment of the grab and shown again afterwards.
class ScreenContext {
public:
    static constexpr int kMaxWidth = 1600;

    // Nothing when capturing is not permitted, no screen is found or the
    // picture cannot be made; never shows anything to the user.
    static QCoro::Task<std::optional<QByteArray>> capture(QList<QWidget*> excluding);

    // The picture scaled down (never up) to at most maxWidth pixels wide, the
    // height scaled by the same factor and cut to whole pixels, as 8-bit RGBA
    // PNG. Nothing for an empty picture or one that scales to no pixels.
    static std::optional<QByteArray> png(const QImage& image, qreal maxWidth);

    // The first screen whose area holds the point, else the primary screen.
    static QScreen* screenUnder(const QPoint& point);

    // Where the user grants screen capture. An X11 desktop has no such
    // place, so this does nothing here.
    static void openSettings();
};

} // namespace wexa
