/*
 * Walks the user from a choice of mail provider to a connected mailbox. Choosing a card stores a
 * copy of the provider in m_provider and opens the form; connectMailbox() gathers the fields and
 * starts attempt(), which sends them and either signals connected() or shows a problem. Every
 * change of choice, field or progress ends in refresh(), which derives what is visible, checked
 * and enabled from m_provider, m_busy and the fields.
 */
#include "setup/connect_mailbox.h"

#include "client/inbound_client.h"
#include "core/left_to_finish.h"
#include "core/spaces_and_tabs.h"
#include "platform/url_opener.h"
#include "setup/plain_line_edit.h"
#include "setup/provider_card.h"
#include "setup/setup_blocks.h"
#include "setup/setup_looks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/door.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wexa {

ConnectMailbox::ConnectMailbox(Session& session, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);
    for (const MailProvider& provider : MailProvider::all()) {
        auto* card = new ProviderCard(provider, this);
        m_cards.append(card);
        column->addWidget(card);
        // The id is copied into the handler, which runs long after the loop variable is gone.
        connect(card, &QAbstractButton::clicked, this, [this, id = provider.id] { choose(id); });
    }

    m_form = new QWidget(this);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(13);
    auto* box = new Card(CardLook::card(12), m_form);
    auto* fields = new QVBoxLayout(box);
    fields->setContentsMargins(13, 13, 13, 13);
    fields->setSpacing(10);
    m_email = plainLineEdit(QStringLiteral("Your email address"), WexaMacTheme::font(14), box);
    m_email->setAccessibleName(QStringLiteral("Your email address"));
    m_password = plainLineEdit(QStringLiteral("App password"), WexaMacTheme::font(14), box);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("App password"));
    m_host = plainLineEdit(QStringLiteral("imap.example.com"), WexaMacTheme::font(14), box);
    m_host->setAccessibleName(QStringLiteral("IMAP server"));
    fields->addWidget(m_email);
    fields->addWidget(m_password);
    fields->addWidget(m_host);
    form->addWidget(box);
    form->addWidget(SetupBlocks::wrapped(
        QStringLiteral(
            "An app password is a separate password for one application \u2014 your real password stays "
            "yours, and it can be revoked on its own. Two-step verification has to be on before your "
            "provider will issue one."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_form));
    m_link = new TextButton(
        QString(), SetupLooks::link(WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::gold()), m_form);
    form->addWidget(m_link, 0, Qt::AlignLeft);
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        if (m_provider) {
            // The link opens if the provider's address passes the same test that refresh() uses to
            // show it.
            if (const std::optional<QUrl> page = SetupRules::openableAddress(m_provider->passwordUrl))
                m_opener.openAt(*page, m_link);
        }
    });
    m_problem = SetupBlocks::wrapped(QString(), WexaMacTheme::font(12.5), WexaMacTheme::bad(), m_form);
    form->addWidget(m_problem);
    m_connect = SetupBlocks::primary(QStringLiteral("Connect"), m_form);
    form->addWidget(m_connect);
    form->addWidget(SetupBlocks::wrapped(
        QStringLiteral(
            "Wexa reads this mailbox to learn your work, and sends as you when you approve a draft. It "
            "never sends anything without your word."),
        WexaMacTheme::font(11.5), WexaMacTheme::secondary(), m_form));
    column->addWidget(m_form);

    // The Connect button depends on what is typed, so each edit has it worked out again.
    for (QLineEdit* field : { m_email, m_password, m_host })
        connect(field, &QLineEdit::textChanged, this, &ConnectMailbox::refresh);
    connect(m_connect, &QAbstractButton::clicked, this, &ConnectMailbox::connectMailbox);
    refresh();
}

void ConnectMailbox::choose(const QString& providerId)
{
    // Noted before the loop sets m_provider, as afterwards the first choice would look like a
    // later one.
    const bool opening = !m_provider;
    for (const MailProvider& provider : MailProvider::all()) {
        if (provider.id == providerId) {
            // An id that matches no provider leaves the earlier choice standing.
            m_provider = provider;
            // Replaces whatever server was typed before. The field is filled even for providers
            // where it stays hidden.
            m_host->setText(provider.host);
        }
    }
    refresh();
    // The form just opened: its first field takes the typing. A later card
    // leaves the keyboard where it is.
    if (opening && m_provider)
        m_email->setFocus(Qt::OtherFocusReason);
}

// The address and server are trimmed, so spaces alone don't count as filled in. The password is
// tested as typed, since a space may be part of it.
bool ConnectMailbox::isReady() const
{
    if (trimSpacesAndTabs(m_email->text()).isEmpty() || m_password->text().isEmpty())
        return false;
    // The server matters just for a provider that needs one: with needsHost() false, an empty host
    // field still passes.
    return !(m_provider && m_provider->needsHost()) || !trimSpacesAndTabs(m_host->text()).isEmpty();
}

void ConnectMailbox::connectMailbox()
{
    // Holds for every way of getting here, so a second attempt can't start while one is waiting
    // for its reply.
    if (m_busy || !isReady())
        return;
    const QString email = trimSpacesAndTabs(m_email->text());
    // The typed server is used when the provider asks for one, otherwise the provider's own.
    const QString host = m_provider && m_provider->needsHost() ? trimSpacesAndTabs(m_host->text())
                                                               : (m_provider ? m_provider->host : QString());
    m_tasks.start(attempt(email, m_password->text(), host));
}

// The three values are the coroutine's own copies, so edits made during the wait don't alter the
// request or the address signalled at the end.
ScopedTask ConnectMailbox::attempt(QString email, QString password, QString host)
{
    m_busy = true;
    // The last problem is cleared here rather than on an edit, so it stays readable while the user
    // corrects the fields.
    m_problem->clear();
    refresh();
    const auto reply = co_await leftToFinish(
        [&] { return InboundClient(m_session).connectMailbox(email, password, host); });
    if (reply) {
        // On success the password doesn't stay in the field; after a failure it does, so the user
        // can correct it and try again.
        m_password->clear();
        m_busy = false;
        refresh();
        // Sent last, once the button is back to normal; nothing after it touches the widget.
        Q_EMIT connected(email);
        co_return;
    }
    // The service's own wording is shown for a refusal by the server; other kinds of failure get
    // the general sentence.
    m_problem->setText(reply.error().kind() == ServiceFailure::Kind::Server ? reply.error().text() : kFailed);
    m_busy = false;
    refresh();
}

void ConnectMailbox::refresh()
{
    // The marks are set from m_provider for all the cards, so at most the chosen one is checked,
    // whatever a click did to the card itself.
    for (ProviderCard* card : std::as_const(m_cards))
        card->setChecked(m_provider && card->provider().id == m_provider->id);
    m_form->setVisible(m_provider.has_value());
    m_host->setVisible(m_provider && m_provider->needsHost());
    const bool link = m_provider && SetupRules::openableAddress(m_provider->passwordUrl);
    m_link->setVisible(link);
    if (link) {
        m_link->setText(QStringLiteral("Get an app password from ") + m_provider->name);
        m_link->updateGeometry();
    }
    // An empty problem is hidden, so it takes no room or spacing in the form.
    m_problem->setVisible(!m_problem->text().isEmpty());
    m_connect->setEnabled(isReady() && !m_busy);
    // refresh() runs on each keystroke, so the spinner is made when there is none yet and removed
    // when there is one, not rebuilt every time.
    if (m_busy && !m_connect->content())
        m_connect->setContent(new GoldSpinner(14, 2, true));
    else if (!m_busy && m_connect->content())
        m_connect->setContent(nullptr);
}

} // namespace wexa
