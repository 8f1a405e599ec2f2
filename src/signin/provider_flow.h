#pragma once

#include "client/network_source.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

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
    ProviderFlow(std::unique_ptr<WebSignIn> web, NetworkSource network, QObject* parent);

    std::unique_ptr<WebSignIn> m_web;
    NetworkSource m_network;
    RandomBytes m_random;
};

} // namespace wexa
