#pragma once

#include <QString>
#include <QUrl>

namespace wexa {

// Where the identity service is and the web API key it wants. Each value is a
// build setting that an environment variable of the same name overrides:
// WEXA_IDENTITY_ACCOUNTS_URL, WEXA_IDENTITY_TOKEN_URL, WEXA_IDENTITY_API_KEY.
struct IdentityConfig {
    QUrl accountsBase;
    QUrl tokenBase;
    QString apiKey;
    // Sent as "requestUri" with a provider sign-in: the public website's origin.
    QUrl requestUri;

    static IdentityConfig fromEnvironment();

    // "<accounts base>/v1/accounts:<method>?key=<api key>", or an invalid
    // address when the key is not set or holds characters a key never has.
    QUrl accountsUrl(const QString& method) const;
    // "<token base>/v1/token?key=<api key>", or an invalid address as above.
    QUrl tokenUrl() const;

private:
    QUrl withKey(QUrl address) const;
};

} // namespace wexa
