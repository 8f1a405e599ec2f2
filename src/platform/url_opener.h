#pragma once

#include <QUrl>

#include <functional>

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

    // What a failed opening of address tells the person.
    static QString notOpenedText(const QUrl& address);
};

// The desktop's opener: QDesktopServices. When the desktop cannot open an
// address (no browser to start), it says so beside what was clicked (the
// widget under the pointer, else the one with keyboard focus), since only
// a log line would say so otherwise.
class DesktopUrlOpener : public UrlOpener {
public:
    using Opening = std::function<bool(const QUrl&)>;
    // opening: how the desktop is asked (tests stand in for a desktop with
    // no browser); QDesktopServices::openUrl by default.
    explicit DesktopUrlOpener(Opening opening = {});

    bool open(const QUrl& address) override;

    static constexpr int kNoteMs = 8000;

private:
    Opening m_opening;
};

} // namespace wexa
