#pragma once

#include "client/keychain.h"

namespace wexa {

// Keychain items in the desktop's Secret Service (GNOME Keyring, KWallet,
// KeePassXC), reached through QtKeychain and libsecret. Items are generic
// secrets of the default collection whose attributes are the service name and
// the account. There is no plaintext fallback: without a reachable Secret
// Service every item reads as absent and writes do nothing.
//
// libsecret delivers its results through GLib's main loop, so the calling
// thread's Qt event loop must be GLib-based (Qt's default on Linux). When it
// is not (QT_NO_GLIB set), a job would never finish; the keychain then reads
// every item as absent and writes nothing rather than waiting forever.
class SecretServiceKeychain final : public Keychain {
public:
    // service: wexa::build::kKeychainService for the session,
    // wexa::build::kAgentKeychainService for the machine agent.
    explicit SecretServiceKeychain(QString service);

    const QString& service() const { return m_service; }

    QCoro::Task<std::optional<QString>> string(QString account) override;
    QCoro::Task<> set(std::optional<QString> value, QString account) override;

private:
    QString m_service;
};

} // namespace wexa
