/*
 * Fetches the user's inbound address the first time the widget is shown, then builds the card's
 * content from the outcome. showEvent starts load once; load stores either m_inbound or m_failure
 * and calls rebuild, which throws away the old content and picks one branch: failure, no address,
 * not forwarding, or settled. The settled branch adds the address chip, three points and, if there
 * are steps, a folded guide. "Try again" starts load anew and so ends in rebuild too.
 */
#include "setup/wexa_address_card.h"

#include "client/inbound_client.h"
#include "platform/url_opener.h"
#include "setup/address_chip.h"
#include "setup/setup_looks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/dot.h"
#include "ui/ghost_button.h"
#include "ui/outside_text.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Writes the colour for the style attributes in point(), with alpha as a fraction to three places:
// white at alpha 128 gives 128/255, so "rgba(255,255,255,0.502)".
QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = themeLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

WexaAddressCard::WexaAddressCard(Session& session, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
    , m_clock(clock)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new Card(CardLook::card(14), this);
    layout->addWidget(m_frame);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(18, 18, 18, 18);
    // Until the load ends the card takes no space.
    m_frame->hide();
}

void WexaAddressCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it comes back on screen; the flag keeps those from
    // loading again, even when the first load failed.
    if (!m_started) {
        m_started = true;
        m_tasks.start(load());
    }
}

ScopedTask WexaAddressCard::load()
{
    const auto reply = co_await InboundClient(m_session).inboundAddress();
    if (!reply)
        m_failure = reply.error().text();
    else if (!reply.value())
        m_failure = kUnreadable;
    else {
        // Clears the message of an earlier failed try, which rebuild tests first and would
        // otherwise show instead of the new address.
        m_failure.reset();
        m_inbound = reply.value();
    }
    m_loaded = true;
    rebuild();
}

void WexaAddressCard::rebuild()
{
    // Deleting the content deletes the widgets inside it, so the pointers to them are cleared at
    // once. Those the chosen branch does not set again stay null, and the getters thereby tell
    // which parts are shown.
    delete m_content;
    m_sentence = nullptr;
    m_chip = nullptr;
    m_toggle = nullptr;
    m_steps = nullptr;
    m_link = nullptr;
    m_retry = nullptr;
    m_content = new QWidget(m_frame);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    m_frame->layout()->addWidget(m_content);
    column->addWidget(themeLabel(QStringLiteral("Your Wexa address"), WexaMacTheme::font(14, QFont::DemiBold),
        WexaMacTheme::ivory(), m_content));

    // The order matters: a failure comes before m_inbound, which a failed load leaves as it was,
    // and the address is tested before addSettled dereferences it.
    if (m_failure)
        addPlain(*m_failure, true);
    else if (!m_inbound || !m_inbound->address)
        addPlain(kNoAddress, false);
    else if (!m_inbound->ready)
        addPlain(kNotForwarding, false);
    else
        addSettled(*m_inbound->address);
    m_content->show();
    m_frame->show();
}

void WexaAddressCard::addPlain(const QString& sentence, bool failure)
{
    m_sentence = wrapped(sentence, WexaMacTheme::font(12.5),
        failure ? WexaMacTheme::bad() : WexaMacTheme::secondary(), m_content);
    m_content->layout()->addWidget(m_sentence);
    if (failure) {
        m_retry = new GhostButton(QStringLiteral("Try again"), m_content);
        m_content->layout()->addWidget(m_retry);
        connect(m_retry, &QAbstractButton::clicked, this, [this] {
            // Keeps a second click from starting another load while this one runs. The button is
            // not enabled again, since rebuild deletes it with the rest of the content.
            m_retry->setEnabled(false);
            m_tasks.start(load());
        });
    }
}

void WexaAddressCard::addSettled(const QString& address)
{
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    m_sentence = wrapped(
        QStringLiteral("Anything sent here, Wexa reads \u2014 whether or not you have anything open."),
        WexaMacTheme::font(12.5), WexaMacTheme::secondary(), m_content);
    column->addWidget(m_sentence);
    column->addSpacing(2);
    m_chip = new AddressChip(address, m_clock, QMargins(15, 7, 15, 7), m_content);
    column->addWidget(m_chip);
    column->addWidget(point(QStringLiteral("Forward your mail to it."),
        QStringLiteral(
            "One email, or a rule that sends everything. Wexa reads what arrives and gets on with the "
            "work in it.")));
    column->addWidget(point(QStringLiteral("It receives only."),
        QStringLiteral(
            "Nothing is ever sent from this address. When Wexa writes on your behalf it goes out from "
            "your own address, so the person receiving it sees you.")));
    column->addWidget(point(QStringLiteral("It is yours, and it doesn\u2019t change."),
        QStringLiteral("Keep it to yourself \u2014 anyone who has it can put mail in front of Wexa.")));
    // Reached only from rebuild's last branch, so m_inbound is set here. A guide without steps is
    // left out together with its toggle.
    if (m_inbound->guide && !m_inbound->guide->steps.isEmpty())
        addGuide(*m_inbound->guide);
}

void WexaAddressCard::addGuide(const ForwardingGuide& guide)
{
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    column->addSpacing(4);
    const QString folded = QStringLiteral("How to forward from ") + guide.provider;
    m_toggle = new CapsuleButton(folded, SetupLooks::outlinedToggle(), m_content);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_steps = new QWidget(m_content);
    auto* steps = new QVBoxLayout(m_steps);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(7);
    for (qsizetype i = 0; i < guide.steps.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(9);
        // Steps count from 1 for the reader: index 0 gives "1.". The fixed width and right
        // alignment let the texts of all rows start at the same left edge.
        QLabel* number = themeLabel(QString::number(i + 1) + QLatin1Char('.'),
            WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::gold(), m_steps);
        number->setFixedWidth(16);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(
            wrapped(guide.steps.at(i), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), m_steps), 1);
        steps->addLayout(row);
    }
    if (guide.selfConfirms)
        steps->addWidget(wrapped(
            QStringLiteral(
                "Your provider will email a confirmation code \u2014 Wexa reads it and confirms for you."),
            WexaMacTheme::font(12.5), WexaMacTheme::gold(), m_steps));
    if (const std::optional<QUrl> settings = SetupRules::openableAddress(guide.settingsUrl)) {
        m_link = new TextButton(
            QStringLiteral("Open ") + guide.provider + QStringLiteral(" forwarding settings \u2192"),
            SetupLooks::link(WexaMacTheme::font(12.5), WexaMacTheme::gold()), m_steps);
        steps->addWidget(m_link, 0, Qt::AlignLeft);
        // The URL is copied into the handler because settings ends with this if, long before a
        // click.
        connect(m_link, &QAbstractButton::clicked, this,
            [this, url = *settings] { m_opener.openAt(url, m_link); });
    }
    m_steps->hide();
    column->addWidget(m_steps);
    connect(m_toggle, &QAbstractButton::clicked, this, [this, folded] {
        // isHidden tells whether the steps themselves were hidden, while isVisible would also
        // depend on the widgets above them. On the first click show is true and the text becomes
        // "Hide"; the next click restores the folded text.
        const bool show = m_steps->isHidden();
        m_steps->setVisible(show);
        m_toggle->setText(OutsideText::forButton(show ? QStringLiteral("Hide") : folded));
        m_toggle->updateGeometry();
    });
}

QWidget* WexaAddressCard::point(const QString& title, const QString& text)
{
    auto* row = new QWidget(m_content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    auto* bullet = new Dot(4.5, WexaMacTheme::gold(), row);
    bullet->setDrop(6);
    layout->addWidget(bullet, 0, Qt::AlignTop);
    auto* label = new QLabel(row);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(WexaMacTheme::font(12.5));
    // Both texts are escaped since the label reads HTML. Passing four strings to one arg() fills
    // the places in a single pass, so a "%1" inside a text is not replaced in its turn.
    label->setText(QStringLiteral("<span style=\"color:%1; font-weight:600\">%2</span> "
                                  "<span style=\"color:%3\">%4</span>")
                       .arg(cssColor(WexaMacTheme::ivory()), title.toHtmlEscaped(),
                           cssColor(WexaMacTheme::secondary()), text.toHtmlEscaped()));
    label->setAccessibleName(title + QLatin1Char(' ') + text);
    layout->addWidget(label, 1);
    return row;
}

} // namespace wexa
