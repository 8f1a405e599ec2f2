#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QAbstractButton;
class QWidget;

namespace wexa {

class UrlOpener;

// Which address a link or an answer's page request opens. Only http and
// https addresses are ever opened; anything else from the service is dropped.
class LinkAddress {
public:
    // A page the assistant asks to open: the address as it is, when it is a
    // web address (see isWebAddress).
    static std::optional<QUrl> forOpenRequest(const QString& url);

    // A link's address. A path beginning with "http" must be a web address
    // and is opened as it is (nothing when it is not one); any other
    // path is appended as text to the web application's address, never
    // resolved, so "//host" or "file:" stay under it. The empty path is the
    // web application's address itself.
    static std::optional<QUrl> forLink(const QString& path, const QUrl& web);
    // The same under WexaMacConfig::web().
    static std::optional<QUrl> forLink(const QString& path);

    // Opens the address through opener; nothing for none. A failure is told
    // at clicked, or in the window in front without one.
    static void open(UrlOpener& opener, const std::optional<QUrl>& address, QWidget* clicked = nullptr);
    // Makes a click on the link open its address (forLink(path)) through opener.
    static void openOnClick(QAbstractButton& link, const QString& path, UrlOpener& opener);
};

} // namespace wexa
