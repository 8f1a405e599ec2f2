/*
 * Lays out a greeting above a set of suggestion chips, in a column whose equal stretches keep them
 * in the middle as the widget grows. A chosen chip is passed straight on as the widget's own
 * signal, so what happens to its text is left to whoever connects.
 */
#include "ask/ask_opening.h"

#include "ui/flow_chips.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kGreetingSize = 38;
constexpr int kGreetingWidth = 560;
constexpr int kChipsWidth = 620;
constexpr int kMinHeight = 460;

// The widget as wide as it may be (up to its maximum), centred across.
QHBoxLayout* centred(QWidget* widget)
{
    // The weight of 100 against 1 gives the widget nearly the whole row until it reaches its
    // maximum; the two stretches then share the rest. In a row 948 wide, a greeting held to 560
    // leaves 194 on each side.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 100);
    row->addStretch(1);
    return row;
}

} // namespace

const QString AskOpening::kGreeting = QStringLiteral("What would you like to work on today?");

const QStringList& AskOpening::suggestions()
{
    static const QStringList list {
        QStringLiteral("Draft an email for me"),
        QStringLiteral("Set up an online meeting"),
        QStringLiteral("Put something in my calendar"),
        QStringLiteral("Add a new client"),
        QStringLiteral("File a document to my Filing Cabinet"),
        QStringLiteral("Start a workspace to plan something"),
    };
    return list;
}

AskOpening::AskOpening(QWidget* parent)
    : QWidget(parent)
    , m_greeting(new QLabel(this))
    , m_chips(new FlowChips(suggestions(), this))
{
    const QFont font = WexaMacTheme::titleFont(kGreetingSize);
    const int lineHeight = QFontMetrics(font).lineSpacing() + 4;
    m_greeting->setFont(font);
    // Rich text is what lets the label take a line height: a spacing of 46 becomes 50px. The
    // accessible name below keeps the sentence free of this markup.
    m_greeting->setTextFormat(Qt::RichText);
    m_greeting->setText(QStringLiteral("<div align=\"center\" style=\"line-height: %1px;\">%2</div>")
                            .arg(lineHeight)
                            .arg(kGreeting.toHtmlEscaped()));
    m_greeting->setAccessibleName(kGreeting);
    m_greeting->setWordWrap(true);
    m_greeting->setAlignment(Qt::AlignCenter);
    m_greeting->setMaximumWidth(kGreetingWidth);
    m_greeting->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::ivory().name()));
    m_chips->setMaximumWidth(kChipsWidth);
    // Height for width makes the layout ask how tall the wrapped text or chips are at the width
    // they get, so a narrow window adds lines instead of cutting them off.
    QSizePolicy wide(QSizePolicy::Expanding, QSizePolicy::Preferred);
    wide.setHeightForWidth(true);
    m_greeting->setSizePolicy(wide);
    m_chips->setSizePolicy(wide);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 24, 26, 24);
    column->setSpacing(26);
    column->addStretch(1);
    column->addLayout(centred(m_greeting));
    column->addLayout(centred(m_chips));
    column->addStretch(1);
    setMinimumHeight(kMinHeight);
    connect(m_chips, &FlowChips::chosen, this, &AskOpening::suggestionChosen);
}

} // namespace wexa
