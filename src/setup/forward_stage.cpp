/*
 * Builds the forwarding stage from the address and guide it is given, leaving out the parts for
 * which there is no data, so the getters for the chip, the guide card and the settings button can
 * return null. Next and a successful connection leave as signals, and the owner decides which
 * stage follows. The direct connection is a form that setShowingConnect() creates and removes on
 * demand, with m_connection telling whether it is open. Each change is announced so that the owner
 * can carry the choice over to another stage.
 */
#include "setup/forward_stage.h"

#include "platform/url_opener.h"
#include "setup/address_chip.h"
#include "setup/connect_mailbox.h"
#include "setup/setup_blocks.h"
#include "setup/setup_looks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/door.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

ForwardStage::ForwardStage(const std::optional<QString>& address, const std::optional<ForwardingGuide>& guide,
    bool showingConnect, Session& session, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(SetupBlocks::heading(QStringLiteral("Send your mail to Wexa"),
        QStringLiteral(
            "Set your mail to forward a copy to Wexa. It keeps landing in your own inbox exactly as it "
            "does now."),
        this));
    // Without an address the stage still works: the chip is left out and m_chip stays null.
    if (address) {
        m_chip = new AddressChip(*address, clock, QMargins(14, 6, 14, 6), this);
        column->addWidget(m_chip);
    }
    // A guide without steps counts as no guide. The confirmation note and the settings link sit
    // inside this card, so they are left out with it.
    if (guide && !guide->steps.isEmpty()) {
        Card* card = SetupBlocks::card(9, this);
        // SetupBlocks::card() has to supply a QVBoxLayout here, as the cast does not check it.
        auto* lines = static_cast<QVBoxLayout*>(card->layout());
        QFont providerFont = WexaMacTheme::font(10.5, QFont::DemiBold);
        providerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
        lines->addWidget(themeLabel(
            (QStringLiteral("In ") + guide->provider).toUpper(), providerFont, WexaMacTheme::gold(), card));
        QFont numberFont = WexaMacTheme::font(12, QFont::DemiBold);
        numberFont.setStyleHint(QFont::Monospace);
        for (qsizetype i = 0; i < guide->steps.size(); ++i) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            // Steps are numbered from 1 while the list counts from 0, so three steps read 1, 2, 3.
            // The fixed width with right alignment makes the step texts start at the same place.
            QLabel* number = themeLabel(QString::number(i + 1), numberFont, WexaMacTheme::gold(), card);
            number->setFixedWidth(14);
            number->setAlignment(Qt::AlignRight | Qt::AlignTop);
            row->addWidget(number, 0, Qt::AlignTop);
            // The stretch of 1 gives the text all the width the number leaves, which is where it
            // wraps.
            row->addWidget(SetupBlocks::wrapped(
                               guide->steps.at(i), WexaMacTheme::font(13), WexaMacTheme::secondary(), card),
                1);
            lines->addLayout(row);
        }
        if (guide->selfConfirms) {
            lines->addSpacing(2);
            lines->addWidget(
                SetupBlocks::wrapped(QStringLiteral("When it asks you to confirm the address, Wexa does that "
                                                    "for you \u2014 the code comes to "
                                                    "Wexa."),
                    WexaMacTheme::font(12.5), WexaMacTheme::gold(), card));
        }
        // Only web addresses from the service are opened.
        if (const std::optional<QUrl> url = SetupRules::openableAddress(guide->settingsUrl)) {
            lines->addSpacing(2);
            m_settings = new TextButton(QStringLiteral("Open the setting in your browser"),
                SetupLooks::link(WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::gold()), card);
            lines->addWidget(m_settings, 0, Qt::AlignLeft);
            // The address is copied into the handler because url exists only inside this if block,
            // while the click comes later.
            connect(m_settings, &QAbstractButton::clicked, this,
                [this, page = *url] { m_opener.openAt(page, m_settings); });
        }
        m_guide = card;
        column->addWidget(card);
    }
    m_next = SetupBlocks::primary(QStringLiteral("Next"), this);
    column->addWidget(m_next);
    connect(m_next, &QAbstractButton::clicked, this, &ForwardStage::next);

    m_toggle = new TextButton(
        QString(), SetupLooks::link(WexaMacTheme::font(12.5), WexaMacTheme::secondary()), this);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_connectNote = SetupBlocks::wrapped(
        QStringLiteral(
            "Needs an app password from your provider, and gives Wexa a bit more: it can send your "
            "approved replies from your own address, which forwarding alone can't do."),
        WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    column->addWidget(m_connectNote);
    // The toggle asks for the opposite of the present state: no form means open one, a form means
    // close it.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setShowingConnect(!m_connection); });
    // This comes last because it uses the toggle and the note, both of which must exist, and adds
    // the form at the end of the column. It also gives the toggle its first text and hides the
    // note when the form is closed.
    setShowingConnect(showingConnect);
}

// Brings the toggle's text, the note and the form in line with showing. The form is made only if
// there is none, so a repeated call with true keeps what has been typed; closing discards it. The
// signal is emitted on every call, also when nothing changed.
void ForwardStage::setShowingConnect(bool showing)
{
    m_toggle->setText(showing ? QStringLiteral("Hide") : QStringLiteral("Or connect the mailbox directly"));
    m_toggle->updateGeometry();
    m_connectNote->setVisible(showing);
    if (showing && !m_connection) {
        m_connection = new ConnectMailbox(m_session, m_opener, this);
        // The form is appended to the stage's own column, which places it below the note.
        layout()->addWidget(m_connection);
        m_connection->show();
        // The success is passed on as it is, and the form stays open here; it goes when the owner
        // replaces the stage.
        connect(m_connection, &ConnectMailbox::connected, this, &ForwardStage::connected);
    } else if (!showing && m_connection) {
        m_connection->hide();
        // Deletion waits for the event loop, hence the hide() before it; the null pointer marks
        // the form as closed straight away.
        m_connection->deleteLater();
        m_connection = nullptr;
    }
    Q_EMIT showingConnectChanged(showing);
}

} // namespace wexa
