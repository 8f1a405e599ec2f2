#pragma once

#include "client/inbound_address.h"
#include "core/task_scope.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace wexa {

class AddressChip;
class Clock;
class GhostButton;
class Card;
class Session;
class CapsuleButton;
class TextButton;
class UrlOpener;

// The card at the top of the settings' General section: the user's inbound
// address with its Copy button, what it is for and, when the service knows
// the provider, how to forward mail there; or the sentence for a user without
// one, or whose forwarding is off. It loads the address when first shown and
// takes no space until the load has ended; a failed load shows its message
// with "Try again".
class WexaAddressCard : public QWidget {
    Q_OBJECT

public:
    static inline const QString kNoAddress
        = QStringLiteral("You don\u2019t have one yet. It\u2019s offered when you set Wexa up.");
    static inline const QString kNotForwarding
        = QStringLiteral("Your address is set, but forwarding to it isn\u2019t switched on yet. Nothing is "
                         "lost \u2014 Wexa is "
                         "still reading the mailbox you connected.");
    static inline const QString kUnreadable = QStringLiteral("Couldn't read your Wexa address.");

    WexaAddressCard(Session& session, UrlOpener& opener, Clock& clock, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    // What the card shows now, for tests.
    QLabel* sentence() const { return m_sentence; }
    AddressChip* addressChip() const { return m_chip; }
    CapsuleButton* guideToggle() const { return m_toggle; }
    QWidget* steps() const { return m_steps; }
    TextButton* settingsLink() const { return m_link; }
    GhostButton* retryButton() const { return m_retry; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ScopedTask load();
    void rebuild();
    void addPlain(const QString& sentence, bool failure);
    void addSettled(const QString& address);
    void addGuide(const ForwardingGuide& guide);
    QWidget* point(const QString& title, const QString& text);

    Session& m_session;
    UrlOpener& m_opener;
    Clock& m_clock;
    bool m_started = false;
    bool m_loaded = false;
    std::optional<InboundAddress> m_inbound;
    std::optional<QString> m_failure;
    Card* m_frame;
    QWidget* m_content = nullptr;
    QLabel* m_sentence = nullptr;
    AddressChip* m_chip = nullptr;
    CapsuleButton* m_toggle = nullptr;
    QWidget* m_steps = nullptr;
    TextButton* m_link = nullptr;
    GhostButton* m_retry = nullptr;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
