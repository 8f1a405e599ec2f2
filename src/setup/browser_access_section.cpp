/*
 * Lays out a panel with two faces, an offer to connect and a connected state, and switches between
 * them. All widgets of both faces are built once in the constructor; setConnected() then changes
 * the text and shows or hides the parts that differ. The buttons don't switch the panel
 * themselves: their clicks go out as signals, and the panel waits for a call to setConnected().
 */
#include "setup/browser_access_section.h"

#include "setup/setup_icon_label.h"
#include "ui/door.h"
#include "ui/dot.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

namespace {

// A gold dot before a line of secondary text.
QWidget* bullet(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* dot = new Dot(4, WexaMacTheme::gold(), box);
    dot->setDrop(6);
    // Kept at the top, so the dot stays beside the first line when the text wraps.
    row->addWidget(dot, 0, Qt::AlignTop);
    QLabel* words = themeLabel(text, WexaMacTheme::font(12), WexaMacTheme::secondary(), box);
    words->setWordWrap(true);
    // The words take all the remaining width, which gives the wrapping its line length.
    row->addWidget(words, 1);
    return box;
}

} // namespace

BrowserAccessSection::BrowserAccessSection(QWidget* parent)
    : QWidget(parent)
    , m_mark(setupIconLabel(QStringLiteral("checkmark-circle-fill"), QStringLiteral("Connected"),
          WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::good(), this))
    , m_text(themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::ivory(), this))
    , m_connect(new Door(Door::Look::Gold, QStringLiteral("Connect a browser"), this))
    , m_disconnect(new GhostButton(QStringLiteral("Disconnect"), this))
    , m_disconnectRow(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The stretch lets the title fill the row and pushes the connected mark to the far right.
    head->addWidget(setupIconLabel(QStringLiteral("globe"), QStringLiteral("A browser Wexa can use"),
                        WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::goldBright(), this),
        1);
    head->addWidget(m_mark);
    column->addLayout(head);

    m_text->setWordWrap(true);
    column->addWidget(m_text);

    auto* bullets = new QVBoxLayout;
    bullets->setSpacing(5);
    for (const QString& text :
        { QStringLiteral("Its own browser \u2014 none of your Firefox or Chrome logins."),
            QStringLiteral("It reads and fills. It never presses send, pay or submit."),
            QStringLiteral("Every page comes back with a screenshot, so you can check it."),
            QStringLiteral("A page asking to prove you're human is handed straight back.") })
        bullets->addWidget(bullet(text, this));
    column->addLayout(bullets);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 2, 0, 0);
    actions->setSpacing(10);
    m_connect->setFont(WexaMacTheme::font(13, QFont::DemiBold));
    m_connect->setLabelFont(m_connect->font());
    // At least 168 wide: a hint of 150 gives 168, while one of 190 stays 190. The hint is read
    // after both fonts are set, so that it is measured with them.
    m_connect->setFixedWidth(std::max(168, m_connect->sizeHint().width()));
    m_connect->setAccessibleName(QStringLiteral("Connect a browser"));
    actions->addWidget(m_connect);
    // This layout belongs to m_disconnectRow, and adding the button to it makes the button that
    // widget's child. Hiding the row therefore hides the button and the note together.
    auto* disconnectRow = new QHBoxLayout(m_disconnectRow);
    disconnectRow->setContentsMargins(0, 0, 0, 0);
    disconnectRow->setSpacing(10);
    m_disconnect->setAccessibleName(QStringLiteral("Disconnect the browser"));
    disconnectRow->addWidget(m_disconnect);
    QLabel* forgotten = themeLabel(QStringLiteral("Sessions it holds are forgotten when you disconnect."),
        WexaMacTheme::font(11), WexaMacTheme::secondary(), m_disconnectRow);
    forgotten->setWordWrap(true);
    disconnectRow->addWidget(forgotten, 1);
    actions->addWidget(m_disconnectRow, 1);
    // While the disconnect row is hidden, this takes the spare width and keeps the Connect button
    // at the left. When the row shows, its stretch of 1 claims the width instead.
    actions->addStretch();
    column->addLayout(actions);

    // Clicks are passed straight on as requests; m_connected stays as it is.
    connect(m_connect, &Door::clicked, this, &BrowserAccessSection::connectRequested);
    connect(m_disconnect, &GhostButton::clicked, this, &BrowserAccessSection::disconnectRequested);
    // Puts the panel into its first state, as until here the parts of both faces are present and
    // the main text is empty.
    setConnected(false);
}

// Sets every part that differs from the flag alone, so repeating a call with the same value
// changes nothing.
void BrowserAccessSection::setConnected(bool connected)
{
    m_connected = connected;
    m_mark->setVisible(connected);
    m_text->setText(connected ? kConnectedText : kOfferText);
    m_connect->setVisible(!connected);
    m_disconnectRow->setVisible(connected);
}

} // namespace wexa
