#pragma once

#include "client/network_source.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wexa {

class Keychain;

// Turns a single-use pairing code from the service into this computer's
// machine credentials, and keeps them in the keychain of the agent's own
// service name (never the session's), as JSON under the account
// "credentials".
class Pairing {
public:
    struct Credentials {
        QString apiKey;
        QString machineId;
        QString machineName;

        static std::optional<Credentials> fromJson(const QJsonValue& json);
        QJsonObject toJson() const;

        friend bool operator==(const Credentials&, const Credentials&) = default;
    };

    static inline const QString kAccount = QStringLiteral("credentials");
    // Holds new credentials while they replace the old ones.
    static inline const QString kIncomingAccount = QStringLiteral("credentials.incoming");
    static constexpr std::chrono::seconds kTimeout { 60 };

    // keychain: one for wexa::build::kAgentKeychainService.
    Pairing(Keychain& keychain, NetworkSource network);
    Pairing(const Pairing&) = delete;
    Pairing& operator=(const Pairing&) = delete;

    enum class Outcome {
        Paired, // accepted and stored
        Refused, // refused, unreachable, or a reply that is not status 200 with the three credentials
        NotStored, // accepted, but the keychain would not keep the credentials
    };

    // A pairing destroyed while one of these waits makes it end with a
    // failure (Refused or NotStored, absent, false) without touching it.

    // Sends the code (unchanged) to "/api/agent/pair" with no Authorization
    // header: the code is the credential.
    QCoro::Task<Outcome> pair(QString code, QUrl api, QString version);

    QCoro::Task<std::optional<Credentials>> stored();
    // Stores credentials in place of any stored before. The new ones are
    // written and read back before the old ones go, so a keychain that
    // refuses the write leaves the old ones in place; false then.
    QCoro::Task<bool> save(Credentials credentials);
    QCoro::Task<> forget();

private:
    Keychain& m_keychain;
    NetworkSource m_network;
    // Expires with the pairing; its coroutines check it after each suspension.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace wexa
