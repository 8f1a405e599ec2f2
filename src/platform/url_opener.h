#pragma once

#include <QUrl>

#include <functional>

class QWidget;

namespace wexa {

// Opens addresses and files in the desktop's default handler (the browser for
// web addresses). Opening never waits for the handler: how it went is told
// later. Tests install a recording opener instead.
class UrlOpener {
public:
    // How an opening went: false when nothing on this computer opened the
    // address.
    using Outcome = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;

    // Hands address to the desktop. outcome, when given, is called once on
    // this thread, possibly before open returns.
    virtual void open(const QUrl& address, Outcome outcome) = 0;

    // Opens address for a click on clicked; when it does not open, a note
    // says so at the click: at the pointer while it was over clicked, else
    // beside clicked, or over the window in front once clicked is gone. An
    // address that may not be opened is dropped without a note.
    void openAt(const QUrl& address, QWidget* clicked);

    // The opener the application uses; the desktop's by default.
    static UrlOpener& instance();
    // Replaces the application's opener (tests); nullptr restores the desktop's.
    static void setInstance(UrlOpener* opener);

    // Whether the client hands address to the desktop at all: a web address
    // (see isWebAddress), "mailto:" with one plain address and nothing after
    // it, or a file on this computer by its absolute path.
    static bool mayOpen(const QUrl& address);

    // What a failed opening of address tells the person.
    static QString notOpenedText(const QUrl& address);

    static constexpr int kNoteMs = 8000;
};

} // namespace wexa
