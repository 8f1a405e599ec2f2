#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wexa {

class WebSignIn;

// What the Apple and Google sign-ins share: the provider's page shown through
// a web sign-in, the network their follow-up requests go through, and the
// secure random source of their state, nonce and verifier.
class ProviderFlow : public QObject {
    Q_OBJECT

public:
    using RandomBytes = std::function<std::optional<QByteArray>(qsizetype)>;

    ~ProviderFlow() override;

    // Replaces the secure random source (tests).
    void setRandomSource(RandomBytes random);

protected:
    ProviderFlow(std::unique_ptr<WebSignIn> web, QNetworkAccessManager& network, QObject* parent);

    std::unique_ptr<WebSignIn> m_web;
    QNetworkAccessManager& m_network;
    RandomBytes m_random;
};

} // namespace wexa
