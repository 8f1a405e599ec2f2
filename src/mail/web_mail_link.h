#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// The address of an email in the provider's web mail: a search for its
// message identifier (angle brackets dropped, the rest percent-encoded as a
// host would be) in the first signed-in mailbox on host (the web-mail setting).
// None for an empty identifier or a host that makes no valid address.
std::optional<QUrl> webMailLink(const QString& messageId, const QUrl& host);

} // namespace wexa
