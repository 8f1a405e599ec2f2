#pragma once

#include "core/task_scope.h"
#include "setup/mail_provider.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace wexa {

class Door;
class ProviderCard;
class Session;
class TextButton;
class UrlOpener;

// Connects an existing mailbox by IMAP with an app password: three provider
// cards, then the address, the app password (and, for any other provider,
// the server), the provider's app-password page and Connect. A success
// clears the password and emits connected() with the address connected; a
// failure shows the service's message, or a general sentence for anything
// else, and keeps what was typed.
class ConnectMailbox : public QWidget {
    Q_OBJECT

public:
    static inline const QString kFailed
        = QStringLiteral("Couldn't connect that mailbox. Check the address and the app password.");

    ConnectMailbox(Session& session, UrlOpener& opener, QWidget* parent = nullptr);

    std::optional<MailProvider> provider() const { return m_provider; }
    void choose(const QString& providerId);
    // All fields needed are filled (address and server trimmed of spaces and tabs).
    bool isReady() const;
    bool isBusy() const { return m_busy; }
    void connectMailbox();

    QList<ProviderCard*> cards() const { return m_cards; }
    QWidget* form() const { return m_form; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* hostField() const { return m_host; }
    TextButton* passwordLink() const { return m_link; }
    QLabel* problem() const { return m_problem; }
    Door* connectButton() const { return m_connect; }

Q_SIGNALS:
    void connected(const QString& mailbox);

private:
    ScopedTask attempt(QString email, QString password, QString host);
    void refresh();

    Session& m_session;
    UrlOpener& m_opener;
    std::optional<MailProvider> m_provider;
    bool m_busy = false;
    QList<ProviderCard*> m_cards;
    QWidget* m_form;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLineEdit* m_host;
    TextButton* m_link;
    QLabel* m_problem;
    Door* m_connect;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
