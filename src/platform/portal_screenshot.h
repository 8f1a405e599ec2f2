#pragma once

#include "platform/portal_request.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QImage>

#include <chrono>
#include <optional>

namespace wexa {

// A picture of the screen from the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot, in every xdg-desktop-portal): a
// request that shows no picking dialog. The first one may make the desktop
// ask the person whether this application may take screenshots. The portal
// writes the picture to a file; it is read and removed at once.
class PortalScreenshot {
public:
    static inline const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
    // Long enough for a person to answer the desktop's question.
    static constexpr std::chrono::milliseconds kAnswerWait { 30'000 };

    struct Result {
        // Done with an image, or why there is none (Done with a null image:
        // the file could not be read).
        PortalAnswer::Status status = PortalAnswer::Status::Refused;
        QImage image;
    };

    static QCoro::Task<Result> take(QDBusConnection bus, std::chrono::milliseconds wait = kAnswerWait);

    // Whether a portal on the bus offers screenshots, asked of the portal
    // object without taking one (it lists the interface only where a back end
    // implements it); nothing when no answer came within wait (a portal that
    // is slow to start).
    static QCoro::Task<std::optional<bool>> offered(
        QDBusConnection bus, std::chrono::milliseconds wait = kAnswerWait);

    // Reads the picture the portal points at and removes its file. Only a
    // local file (file:// address) is read or removed.
    static QImage takeFile(const QString& uri);
};

} // namespace wexa
