#pragma once

#include "identity_config.h"
#include "result.h"
#include "token_failure.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>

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
    // call. When the identity service refuses the refresh token outright
    // (a 4xx reply without a token) the session is removed and email becomes
    // absent, so the user is asked to sign in again.
    QCoro::Task<Result<QString, TokenFailure>> idToken();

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

    Keychain& m_keychain;
    IdentityConfig m_identity;
    QNetworkAccessManager m_network;
    std::optional<QString> m_email;
    bool m_busy = false;
    std::optional<QString> m_problem;
};

} // namespace wexa
