#pragma once

#include "core/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace wexa {

class AppleAuth;
class GoogleAuth;
class Session;

// The three ways in: an email address and a password, Apple, Google. Each
// signs in through the session and then awaits afterSignIn (registering this
// computer). The flows belong to this object, which outlives the sign-in
// screen that starts them: a flow goes on after the screen is gone, and
// destroying this object ends its flows and aborts their requests.
class SignInFlows : public QObject {
    Q_OBJECT

public:
    using AfterSignIn = std::function<QCoro::Task<>()>;

    // The session and both provider flows outlive this object.
    SignInFlows(Session& session, AppleAuth& apple, GoogleAuth& google, AfterSignIn afterSignIn,
        QObject* parent = nullptr);
    ~SignInFlows() override;

    void signInWithEmail(QString email, QString password, bool creating);
    void signInWithApple();
    void signInWithGoogle();

    Session& session() const { return m_session; }
    GoogleAuth& google() const { return *m_google; }

Q_SIGNALS:
    // How a provider's step ended: a message for a failure the person should
    // know of, none for a cancellation or a success.
    void providerProblem(const std::optional<QString>& message);

private:
    ScopedTask emailFlow(QString email, QString password, bool creating);
    ScopedTask appleFlow();
    ScopedTask googleFlow();

    Session& m_session;
    QPointer<Session> m_signedIn; // the session may go first while a flow waits
    QPointer<AppleAuth> m_apple;
    QPointer<GoogleAuth> m_google;
    AfterSignIn m_afterSignIn;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
