/*
 * Turns one event into a card: a clickable summary row above a detail block that is shown or
 * hidden. The constructor builds both parts once, from the event's title and EventCardTexts, so
 * later changes touch only visibility, the chevron, the accessible description and the hover look.
 * A click on the row only emits toggleRequested; the card opens or closes when its owner answers
 * with setExpanded. Texts the event lacks leave their label or button pointer null.
 */
#include "diary/event_card.h"

#include "ui/capsule_button.h"

#include "platform/url_opener.h"
#include "ui/card_look.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr qreal kRadius = 12;

// Takes the pixel ratio from the parent, which therefore must not be null.
QLabel* iconLabel(const QString& icon, int side, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ThemeIcon::pixmap(icon, side, color, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The label does not take the summary's clicks.
QLabel* passive(QLabel* label)
{
    // Mouse events reach the widget beneath as if the label were not there. Returning the label
    // lets the call wrap its creation.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The gold Join button: a video icon and the word on a rounded rectangle.
CapsuleButton::Look joinLook()
{
    CapsuleButton::Look look;
    look.font = WexaMacTheme::font(12, QFont::DemiBold);
    look.hoverDuration = std::chrono::milliseconds(0);
    look.text = WexaMacTheme::obsidian();
    look.fill = WexaMacTheme::gold();
    look.padding = { 14, 0, 14, 0 };
    look.height = 30;
    // A full capsule at this height of 30 would need a radius of 15; 8 leaves straight sides.
    look.radius = 8;
    look.icon = QStringLiteral("video-fill");
    look.iconSide = 11;
    look.iconGap = 7;
    return look;
}

} // namespace

EventCard::Summary::Summary(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The card paints the fill; the row only shows its keyboard focus.
void EventCard::Summary::paintEvent(QPaintEvent*) { }

// The Join handler keeps a reference to the opener, so the opener must outlive the card. The
// summary's own text is not painted, as its paintEvent is empty: the labels laid out on it show
// the content, and the text gives the button its name for screen readers.
EventCard::EventCard(const DiaryEvent& event, bool expanded, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_event(event)
    , m_texts(EventCardTexts::of(event))
    , m_summary(new Summary(this))
    , m_detail(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The summary row: times, bar, title and line, chevron.
    m_summary->setText(OutsideText::forButton(event.title));
    auto* row = new QHBoxLayout(m_summary);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    auto* times = new QVBoxLayout;
    times->setSpacing(2);
    auto* start = passive(themeLabel(
        m_texts.startText, WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::goldBright(), m_summary));
    start->setAlignment(Qt::AlignRight);
    times->addWidget(start);
    // EventCardTexts::of sets showsEnd only when endText has a value, so it can be dereferenced
    // here. Otherwise m_endLabel stays null.
    if (m_texts.showsEnd) {
        m_endLabel = passive(
            themeLabel(*m_texts.endText, WexaMacTheme::font(11), WexaMacTheme::secondary(), m_summary));
        m_endLabel->setAlignment(Qt::AlignRight);
        times->addWidget(m_endLabel);
    }
    // Takes up the spare height, so the times stay at the top when a long title wraps.
    times->addStretch(1);
    auto* timeBox = new QWidget(m_summary);
    timeBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The same width whatever the times say, so the bars and titles of cards stacked in a list
    // line up.
    timeBox->setFixedWidth(62);
    timeBox->setLayout(times);
    // Without this the style's default margins would eat into the 62 pixels meant for the times.
    times->setContentsMargins(0, 0, 0, 0);
    row->addWidget(timeBox);

    auto* bar = new QWidget(m_summary);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setFixedWidth(2);
    bar->setAttribute(Qt::WA_StyledBackground);
    // HexArgb writes the alpha into the colour; the plain name would drop it and give a solid bar.
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;")
                           .arg(WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.45).name(QColor::HexArgb)));
    row->addWidget(bar);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = passive(
        themeLabel(event.title, WexaMacTheme::font(13.5, QFont::Medium), WexaMacTheme::ivory(), m_summary));
    title->setWordWrap(true);
    titles->addWidget(title);
    if (m_texts.oneLine) {
        m_oneLine = passive(
            themeLabel(*m_texts.oneLine, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), m_summary));
        titles->addWidget(m_oneLine);
    }
    titles->addStretch(1);
    // The stretch gives the titles all the width that the times, the bar and the chevron leave.
    row->addLayout(titles, 1);
    m_chevron = passive(iconLabel(QStringLiteral("chevron-down"), 10, WexaMacTheme::secondary(), m_summary));
    row->addWidget(m_chevron, 0, Qt::AlignTop);
    column->addWidget(m_summary);
    connect(m_summary, &QAbstractButton::clicked, this, &EventCard::toggleRequested);

    // The detail block, under the title column.
    auto* detail = new QVBoxLayout(m_detail);
    // The left margin adds up the row above: 14 margin, 62 times, 14 gap and 2 bar make 92, the
    // bar's right edge.
    detail->setContentsMargins(92, 0, 14, 14);
    detail->setSpacing(8);
    auto* divider = new QWidget(m_detail);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    detail->addWidget(divider);
    detail->addSpacing(2);
    // Place and people get a row only when there is a text for them; the clock row is added in any
    // case. The order of these calls is the order in which detailRows lists the texts.
    if (m_texts.place)
        addRow(QStringLiteral("mappin"), *m_texts.place);
    if (m_texts.people)
        addRow(QStringLiteral("people"), *m_texts.people);
    addRow(QStringLiteral("clock"), m_texts.fullTime);
    if (m_texts.joinAddress) {
        m_join = new CapsuleButton(QStringLiteral("Join"), joinLook(), m_detail);
        m_join->setAccessibleName(QStringLiteral("Join"));
        // Shows where the button leads before it is pressed.
        OutsideText::setToolTip(m_join, m_texts.joinAddress->toString());
        const QUrl address = *m_texts.joinAddress;
        // The address is captured by value, while m_join is read through this at the click. With
        // this as the context object, the connection ends with the card.
        connect(m_join, &QAbstractButton::clicked, this,
            [this, &opener, address] { opener.openAt(address, m_join); });
        detail->addSpacing(2);
        detail->addWidget(m_join, 0, Qt::AlignLeft);
    }
    column->addWidget(m_detail);
    // Comes last because it needs both m_detail and m_chevron. It also gives the chevron and the
    // accessible description their first state.
    setExpanded(expanded);
}

// Appends to the layout of m_detail, so the constructor must have installed that QVBoxLayout
// before the first call; the static cast below relies on its type.
void EventCard::addRow(const QString& icon, const QString& text)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* glyph = iconLabel(icon, 11, WexaMacTheme::secondary(), m_detail);
    // Wider than the 11 pixel icon and equal in each row, so the texts start at the same x.
    glyph->setFixedWidth(14);
    row->addWidget(glyph);
    auto* label = themeLabel(text, WexaMacTheme::font(12), WexaMacTheme::secondary(), m_detail);
    // Unlike the summary's labels, these take the mouse, so that a place or a time can be selected
    // and copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    static_cast<QVBoxLayout*>(m_detail->layout())->addLayout(row);
    m_rowTexts.append(label);
}

QStringList EventCard::detailRows() const
{
    QStringList rows;
    for (const QLabel* label : m_rowTexts)
        rows.append(label->text());
    return rows;
}

// Stores the state and brings everything that depends on it into line. Repeating a call with the
// same value is harmless: the chevron is rendered anew each time, not turned from the one on show,
// so half turns do not add up.
void EventCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_detail->setVisible(expanded);
    m_summary->setAccessibleDescription(expanded ? QStringLiteral("Open") : QStringLiteral("Closed"));
    QPixmap chevron = ThemeIcon::pixmap(
        QStringLiteral("chevron-down"), 10, WexaMacTheme::secondary(), devicePixelRatioF());
    if (expanded)
        chevron = chevron.transformed(QTransform().rotate(180));
    m_chevron->setPixmap(chevron);
    // Showing or hiding the detail changes the height the card wants, so the parent's layout has
    // to ask again.
    updateGeometry();
}

// Fill and outline both depend on m_hovering, which is why the enter and leave handlers call
// update().
void EventCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(),
        { kRadius, m_hovering ? QColor::fromRgbF(1, 1, 1, 0.05f) : WexaMacTheme::card(),
            m_hovering ? WexaMacTheme::goldBorder() : WexaMacTheme::border() });
}

// Moving on to a child widget sends the card no leave event, so the hover look holds over the
// whole card, the open detail included.
void EventCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    setCursor(Qt::PointingHandCursor);
    update();
}

void EventCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    unsetCursor();
    update();
}

} // namespace wexa
