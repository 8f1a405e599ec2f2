/*
 * Shows the closing stage with a card that is in one of three states: the offer alone, the offer
 * with the connection form open, or the connected mailbox's line. setShowingConnect() creates and
 * removes the form, and m_connection being null or not is the record of whether it is open.
 * showConnected() ends the offer for good, as nothing here shows the toggle again. Continue only
 * emits finished(), whatever state the card is in.
 */
#include "setup/finished_stage.h"

#include "setup/connect_mailbox.h"
#include "setup/setup_blocks.h"
#include "setup/setup_looks.h"
#include "ui/card.h"
#include "ui/door.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

FinishedStage::FinishedStage(bool showingConnect, const std::optional<QString>& connectedMailbox,
    Session& session, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(SetupBlocks::heading(QStringLiteral("That's it"),
        QStringLiteral("Wexa is reading. It'll tell you what needs doing as things arrive."), this));
    Card* card = SetupBlocks::card(8, this);
    m_card = card;
    // The cast is unchecked: it relies on SetupBlocks::card() giving the card a QVBoxLayout, as
    // does the one in setShowingConnect().
    auto* lines = static_cast<QVBoxLayout*>(card->layout());
    lines->addWidget(themeLabel(QStringLiteral("Replying as you"), WexaMacTheme::font(13.5, QFont::DemiBold),
        WexaMacTheme::ivory(), card));
    m_offer = SetupBlocks::wrapped(
        QStringLiteral(
            "Wexa writes your replies and holds them for you to approve. For them to go out from your own "
            "address, connect your mailbox \u2014 it needs an app password from your provider and only has "
            "to be done once."),
        WexaMacTheme::font(13), WexaMacTheme::secondary(), card);
    lines->addWidget(m_offer);
    m_connected = SetupBlocks::wrapped(QString(), WexaMacTheme::font(13), WexaMacTheme::good(), card);
    m_connected->hide();
    lines->addWidget(m_connected);
    m_toggle = new TextButton(
        QString(), SetupLooks::link(WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::gold()), card);
    lines->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(card);
    m_continue = SetupBlocks::primary(QStringLiteral("Continue"), this);
    column->addWidget(m_continue);
    connect(m_continue, &QAbstractButton::clicked, this, &FinishedStage::finished);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setShowingConnect(!m_connection); });
    // This call is needed even when the form stays closed, since the toggle was made without a
    // text. A mailbox connected earlier keeps the form closed, whatever showingConnect says.
    setShowingConnect(showingConnect && !connectedMailbox);
    if (connectedMailbox)
        showConnected(*connectedMailbox);
}

// The offer is done with: the card says which mailbox replies go out from.
void FinishedStage::showConnected(const QString& mailbox)
{
    m_connected->setText(QStringLiteral("\u2713 ") + mailbox
        + QStringLiteral(" is connected \u2014 your approved replies go out from it."));
    m_connected->show();
    m_offer->hide();
    m_toggle->hide();
}

// Creates the form when showing is true and none exists, and removes it when showing is false.
// Asking for the state it already has changes no widget, but the signal is still emitted. During
// the constructor that signal reaches nobody, so the creator must already know the starting value.
void FinishedStage::setShowingConnect(bool showing)
{
    m_toggle->setText(showing ? QStringLiteral("Hide") : QStringLiteral("Connect it now"));
    m_toggle->updateGeometry();
    if (showing && !m_connection) {
        m_connection = new ConnectMailbox(m_session, m_opener, m_card);
        auto* lines = static_cast<QVBoxLayout*>(m_card->layout());
        m_connection->setContentsMargins(0, 4, 0, 0);
        lines->addWidget(m_connection);
        m_connection->show();
        // Connected here: the connection closes and the stage stays.
        connect(m_connection, &ConnectMailbox::connected, this, [this](const QString& mailbox) {
            // Closing first removes the form and reports the change; showConnected() then hides
            // the toggle whose text was just reset.
            setShowingConnect(false);
            showConnected(mailbox);
        });
    } else if (!showing && m_connection) {
        m_connection->hide();
        // The form may be the sender of the signal being handled, so it is deleted later, once
        // control is back in the event loop. Clearing the pointer at once lets the next toggle
        // make a fresh, empty form.
        m_connection->deleteLater();
        m_connection = nullptr;
    }
    Q_EMIT showingConnectChanged(showing);
}

} // namespace wexa
