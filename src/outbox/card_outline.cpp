/*
 * Stays over the whole card by watching the card's own events: it takes on the card's new size and
 * goes back to the top of the stack when a child arrives.
 */
#include "outbox/card_outline.h"

#include "ui/card_look.h"

#include <QEvent>
#include <QPainter>

namespace wexa {

CardOutline::CardOutline(qreal radius, QWidget* card)
    : QWidget(card)
    , m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(card->rect());
    raise();
    card->installEventFilter(this);
}

void CardOutline::setColor(const QColor& color)
{
    // The card sets the colour at each refresh, so an equal one must not cost a repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool CardOutline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            raise();
    }
    // The event is only observed here, and still goes on to the card.
    return QWidget::eventFilter(watched, event);
}

void CardOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), { m_radius, Qt::transparent, m_color });
}

} // namespace wexa
