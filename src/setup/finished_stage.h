#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace wexa {

class ConnectMailbox;
class Door;
class Session;
class TextButton;
class UrlOpener;

// The mail set-up's last stage: "That's it", the offer to connect the mailbox
// so that replies go out from the user's own address (or, once a mailbox is
// connected, which one), and "Continue".
class FinishedStage : public QWidget {
    Q_OBJECT

public:
    // connectedMailbox: the address of a mailbox connected before this stage.
    FinishedStage(bool showingConnect, const std::optional<QString>& connectedMailbox, Session& session,
        UrlOpener& opener, QWidget* parent = nullptr);

    TextButton* connectToggle() const { return m_toggle; }
    ConnectMailbox* connection() const { return m_connection; }
    Door* continueButton() const { return m_continue; }

Q_SIGNALS:
    void finished();
    void showingConnectChanged(bool showing);

private:
    void setShowingConnect(bool showing);
    void showConnected(const QString& mailbox);

    Session& m_session;
    UrlOpener& m_opener;
    QWidget* m_card;
    QLabel* m_offer;
    QLabel* m_connected;
    TextButton* m_toggle;
    ConnectMailbox* m_connection = nullptr;
    Door* m_continue;
};

} // namespace wexa
