/*
 * Declares a panel that shows a connection's state but doesn't manage it: the state comes in
 * through setConnected(), and the user's wishes go out as two signals. The accessors hand out the
 * inner widgets, which stay owned by the panel as their Qt ancestor.
 */
#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class Door;
class GhostButton;

// The browser the agent may use: what it is, whether it is connected, and
// Connect or Disconnect.
class BrowserAccessSection : public QWidget {
    Q_OBJECT

public:
    static inline const QString kConnectedText
        = QStringLiteral("Wexa can open a page and tell you what's on it \u2014 a booking site, a portal, a "
                         "supplier's page. It "
                         "reads and reports; it never submits a form.");
    static inline const QString kOfferText
        = QStringLiteral("For the work that only exists on a website. Wexa opens the page in its own browser "
                         "and reads it back "
                         "to you.");

    explicit BrowserAccessSection(QWidget* parent = nullptr);

    // Changes what is shown and emits neither signal.
    void setConnected(bool connected);
    bool isConnected() const { return m_connected; }

    QLabel* text() const { return m_text; }
    QWidget* connectedMark() const { return m_mark; }
    Door* connectButton() const { return m_connect; }
    GhostButton* disconnectButton() const { return m_disconnect; }

Q_SIGNALS:
    // Sent on a press, before anything has happened: the panel keeps its present face until
    // setConnected() is called.
    void connectRequested();
    void disconnectRequested();

private:
    bool m_connected = false;
    QWidget* m_mark;
    QLabel* m_text;
    Door* m_connect;
    GhostButton* m_disconnect;
    // Holds the Disconnect button and its note, so both appear and vanish as one.
    QWidget* m_disconnectRow;
};

} // namespace wexa
