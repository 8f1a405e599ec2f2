#pragma once

#include "platform/url_opener.h"

#include <QStringList>

#include <chrono>
#include <optional>

namespace wexa {

// The desktop's opener: the desktop's own program for it, xdg-open (or, where
// that is missing, "gio open"), started without a shell with the address as
// its one argument, and never waited for. The opening failed when the address
// may not be opened (UrlOpener::mayOpen), when no such program is found or it
// cannot start, or when it exits with a failure ("no method available"). A
// program still running after the settle time has opened the address: xdg-open
// may keep a browser it started in its foreground until the browser quits.
class DesktopUrlOpener : public UrlOpener {
public:
    static constexpr std::chrono::seconds kSettle { 10 };

    explicit DesktopUrlOpener(std::chrono::milliseconds settle = kSettle);

    void open(const QUrl& address, Outcome outcome) override;

    // The program and its arguments that open address, as found on the PATH
    // now; nothing when the address may not be opened or no program is found.
    static std::optional<QStringList> command(const QUrl& address);

private:
    std::chrono::milliseconds m_settle;
};

} // namespace wexa
