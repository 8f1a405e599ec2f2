#pragma once

#include "client/forwarding_guide.h"

#include <QWidget>

#include <optional>

namespace wexa {

class AddressChip;
class Clock;
class ConnectMailbox;
class Door;
class Session;
class TextButton;
class UrlOpener;

// The mail set-up's forwarding stage: the address with its Copy button, the
// provider's forwarding steps from the service, "Next", and the mailbox
// connection as the other way.
class ForwardStage : public QWidget {
    Q_OBJECT

public:
    ForwardStage(const std::optional<QString>& address, const std::optional<ForwardingGuide>& guide,
        bool showingConnect, Session& session, UrlOpener& opener, Clock& clock, QWidget* parent = nullptr);

    AddressChip* addressChip() const { return m_chip; }
    QWidget* guideCard() const { return m_guide; }
    TextButton* settingsButton() const { return m_settings; }
    Door* nextButton() const { return m_next; }
    TextButton* connectToggle() const { return m_toggle; }
    ConnectMailbox* connection() const { return m_connection; }

Q_SIGNALS:
    void next();
    // A mailbox was connected from here; mailbox is its address.
    void connected(const QString& mailbox);
    void showingConnectChanged(bool showing);

private:
    void setShowingConnect(bool showing);

    Session& m_session;
    UrlOpener& m_opener;
    AddressChip* m_chip = nullptr;
    QWidget* m_guide = nullptr;
    TextButton* m_settings = nullptr;
    Door* m_next;
    TextButton* m_toggle;
    QWidget* m_connectNote;
    ConnectMailbox* m_connection = nullptr;
};

} // namespace wexa
