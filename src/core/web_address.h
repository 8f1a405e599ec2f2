#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// Whether an address may be opened as a web page: a valid http or https
// address (the scheme in any case) with a host and without a user name or
// password, which would only ever be shown to the user as a disguise
// ("https://bank.test@evil.test") or sent in clear to the host.
bool isWebAddress(const QUrl& address);

// The text read strictly (spaces and other characters an address cannot
// carry make it invalid), when it is a web address.
std::optional<QUrl> webAddress(const QString& text);

} // namespace wexa
