/*
 * Lays out one notification as a clickable card and turns clicks into signals, leaving the list to
 * act on them. The constructor builds the parts the notification calls for and leaves the pointers
 * of the rest null, so code that uses those parts checks them first. The notification is copied in
 * and not changed afterwards; only the busy flag, hover and keyboard focus alter the card once it
 * is made.
 */
#include "mail/notification_card.h"

#include "mail/busy_door.h"
#include "mail/close_cross_look.h"
#include "mail/notification_mark.h"
#include "ui/card_look.h"
#include "ui/dot.h"
#include "ui/ghost_button.h"
#include "ui/outside_text.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

namespace {

// An empty string counts as absent, so it gets no blank line in the card.
bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QLabel* wrapping(QLabel* label)
{
    label->setWordWrap(true);
    // The vertical policy makes the size hint a minimum, so a layout cannot squeeze away wrapped
    // lines.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

bool NotificationCard::isAssistant(const WexaNotification& item)
{
    // A task to confirm is enough by itself, even when fromWexa is absent or false.
    return item.fromWexa.value_or(false) || item.confirmTask.has_value();
}

bool NotificationCard::isOpenable(const WexaNotification& item) { return !isAssistant(item); }

// The mark and all that follows read m_item, since the parameter has been moved from by then.
NotificationCard::NotificationCard(WexaNotification item, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_item(std::move(item))
    , m_mark(new NotificationMark(m_item, this))
{
    setFocusPolicy(Qt::TabFocus);
    setText(OutsideText::forButton(m_item.title));
    setAccessibleName(m_item.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // With no email to open, the card shows the cursor of its parent. A click still emits
    // openRequested, which NotificationsView::open ignores for such a notification.
    if (!isOpenable(m_item))
        unsetCursor();
    const bool unread = m_item.status == QLatin1String("unread");
    const bool assistant = isAssistant(m_item);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    QLabel* title = wrapping(
        themeLabel(m_item.title, WexaMacTheme::font(13, QFont::Medium), WexaMacTheme::ivory(), this));
    // A wrapping label asks for a wide line whatever its text: keep the new
    // dot beside a short title.
    title->setMaximumWidth(title->fontMetrics().horizontalAdvance(m_item.title) + 2);
    titleRow->addWidget(title, 1);
    if (unread) {
        m_dot = new Dot(5, WexaMacTheme::gold(), this);
        // A click on the dot reaches the card beneath it and opens the notification.
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dot->setAccessibleName(QStringLiteral("Unread"));
        titleRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(0);
    column->addLayout(titleRow);
    if (present(m_item.from) && !assistant) {
        m_sender = themeLabel(*m_item.from, WexaMacTheme::font(11), WexaMacTheme::secondary(), this);
        // The sender's width is ignored by the layout, so a long name cannot widen the card.
        m_sender->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(m_sender);
    }
    if (present(m_item.detail)) {
        m_detail
            = wrapping(themeLabel(*m_item.detail, WexaMacTheme::font(12), WexaMacTheme::secondary(), this));
        column->addWidget(m_detail);
    }
    // The answers and the clear button exclude each other: a notification that asks about a task
    // leaves by being answered, so m_clear stays null here and m_done stays null otherwise.
    if (m_item.confirmTask) {
        auto* answers = new QHBoxLayout;
        answers->setContentsMargins(0, 4, 0, 0);
        answers->setSpacing(8);
        m_done = new BusyDoor(QStringLiteral("Done"), 84, 12, this);
        m_notYet = new GhostButton(QStringLiteral("Not yet"), this);
        m_notYet->setFocusPolicy(Qt::TabFocus);
        m_notYet->setAccessibleName(m_notYet->text());
        answers->addWidget(m_done);
        answers->addWidget(m_notYet);
        answers->addStretch();
        column->addLayout(answers);
        connect(m_done, &QAbstractButton::clicked, this, [this] { Q_EMIT answered(true); });
        connect(m_notYet, &QAbstractButton::clicked, this, [this] { Q_EMIT answered(false); });
    }
    row->addLayout(column, 1);

    if (!m_item.confirmTask) {
        m_clear
            = new IconButton(QStringLiteral("xmark"), QStringLiteral("Clear"), closeCrossLook(10, 22), this);
        row->addWidget(m_clear, 0, Qt::AlignTop);
        connect(m_clear, &QAbstractButton::clicked, this, &NotificationCard::dismissRequested);
    }
    connect(this, &QAbstractButton::clicked, this, &NotificationCard::openRequested);
}

// On a card without a Done button this only records the flag.
void NotificationCard::setBusy(bool busy)
{
    m_busy = busy;
    if (m_done) {
        m_done->setWorking(busy);
        m_done->setEnabled(!busy);
    }
}

QColor NotificationCard::fillColor() const
{
    QColor hovered(Qt::white);
    hovered.setAlphaF(0.05);
    return isHovering() ? hovered : WexaMacTheme::card();
}

// Unread cards have a gold edge at 35 percent; every other status gets the plain border.
QColor NotificationCard::strokeColor() const
{
    if (m_item.status != QLatin1String("unread"))
        return WexaMacTheme::border();
    QColor stroke = WexaMacTheme::gold();
    stroke.setAlphaF(0.35);
    return stroke;
}

void NotificationCard::hoverChanged()
{
    // The cross lights up with the pointer anywhere on the card, not just over the cross.
    if (m_clear)
        m_clear->setLit(isHovering());
}

void NotificationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Keyboard focus takes the edge over in full gold, whether the notification is read or not.
    paintCard(
        painter, rect(), { kRadius, fillColor(), hasKeyboardFocus() ? WexaMacTheme::gold() : strokeColor() });
}

} // namespace wexa
