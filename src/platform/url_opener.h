#pragma once

#include <QUrl>

namespace wexa {

// Opens addresses in the desktop's default handler (the browser for web
// addresses). Tests install a recording opener instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& address) = 0;

    // The opener the application uses; the desktop's by default.
    static UrlOpener& instance();
    // Replaces the application's opener (tests); nullptr restores the desktop's.
    static void setInstance(UrlOpener* opener);
};

// The desktop's opener: QDesktopServices.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& address) override;
};

} // namespace wexa
