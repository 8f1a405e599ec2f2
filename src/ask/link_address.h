#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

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

    // Opens the address through the application's UrlOpener; nothing for none.
    static void open(const std::optional<QUrl>& address);
};

} // namespace wexa
