#pragma once

#include <QWidget>

namespace wexa {

class ConnectMailbox;
class Door;
class Session;
class TextButton;
class UrlOpener;

// The mail set-up's last stage: "That's it", the offer to connect the mailbox
// so that replies go out from the user's own address, and "Continue".
class FinishedStage : public QWidget {
    Q_OBJECT

public:
    FinishedStage(bool showingConnect, Session& session, UrlOpener& opener, QWidget* parent = nullptr);

    TextButton* connectToggle() const { return m_toggle; }
    ConnectMailbox* connection() const { return m_connection; }
    Door* continueButton() const { return m_continue; }

Q_SIGNALS:
    void finished();
    void showingConnectChanged(bool showing);

private:
    void setShowingConnect(bool showing);

    Session& m_session;
    UrlOpener& m_opener;
    QWidget* m_card;
    TextButton* m_toggle;
    ConnectMailbox* m_connection = nullptr;
    Door* m_continue;
};

} // namespace wexa
