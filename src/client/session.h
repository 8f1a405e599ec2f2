#pragma once

#include "client/identity_config.h"
#include "client/result.h"
#include "client/token_failure.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <QObject>
#include <memory>

#include <optional>

namespace wexa {

class Keychain;

// The signed-in user. Keeps the identity service's refresh token and the
// account's email in the keychain, and hands every service request a fresh
// identity token. Lives on the main thread for the life of the process.
class Session : public QObject {
    Q_OBJECT

public:
    static inline const QString kRefreshAccount = QStringLiteral("session.refresh");
    static inline const QString kEmailAccount = QStringLiteral("session.email");

    Session(Keychain& keychain, IdentityConfig identity, QObject* parent = nullptr);

    // Absent while nobody is signed in.
    const std::optional<QString>& email() const { return m_email; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& problem() const { return m_problem; }

    // Reads the stored session. Without a stored refresh token nobody is
    // signed in, whatever email is stored.
    QCoro::Task<> restore();

    // Exchanges the stored refresh token for a new identity token, on every
    // call. When the identity service refuses the refresh token or its user
    // (TokenRefusal) the session is removed and email becomes absent, so the
    // user is asked to sign in again: Refused. Any other reply without a
    // token keeps the session and reads like no reply: Unreachable.
    QCoro::Task<Result<QString, TokenFailure>> idToken();

    // Signs in with email and password, or creates the account when creating
    // is true. True when the user is now signed in; otherwise problem says why
    // (or is absent when the service's reply could not be read).
    QCoro::Task<bool> signIn(QString email, QString password, bool creating);
    // Signs in with an identity token that Apple or Google issued; nonce is the
    // raw nonce of a flow that used one.
    QCoro::Task<bool> signIn(QString idpToken, QString providerId, std::optional<QString> nonce);
    // Gives the signed-in account a display name; failures are silent.
    QCoro::Task<> adoptName(QString name);

    // The network manager every request of the signed-in user goes through,
    // made on first use: a launch that finds nobody signed in sends nothing.
    QNetworkAccessManager& network();

    // The message shown for an identity service's error reply.
    static QString readable(const QByteArray& body, bool creating);

Q_SIGNALS:
    void emailChanged();
    void busyChanged();
    void problemChanged();

protected:
    void setEmail(std::optional<QString> email);
    void setBusy(bool busy);
    void setProblem(std::optional<QString> problem);

private:
    QCoro::Task<> forgetIfStillStored(QString refreshToken);
    QNetworkRequest identityRequest(const QUrl& address) const;
    QCoro::Task<> store(QString refreshToken, QString email);

    Keychain& m_keychain;
    IdentityConfig m_identity;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<QString> m_email;
    bool m_busy = false;
    std::optional<QString> m_problem;
};

} // namespace wexa
