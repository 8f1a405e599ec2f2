/*
 * Floats a text over the parent widget, outside any layout, so it has to size and position itself.
 * Both ways of showing a text go through stand(), which measures, places and raises the label;
 * say() adds a timer that hides it again. The event filter on the parent and keepClearOf() run the
 * placement again when the room around the message changes.
 */
#include "records/section_message.h"

#include "core/clock.h"
#include "ui/wexa_mac_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wexa {

SectionMessage::SectionMessage(Clock& clock, std::chrono::milliseconds delay, int top, QWidget* parent)
    : QLabel(parent)
    , m_clock(clock)
    , m_delay(delay)
    , m_top(top)
{
    setTextFormat(Qt::PlainText);
    setFont(WexaMacTheme::font(12));
    setContentsMargins(14, 8, 14, 8);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, WexaMacTheme::bad());
    palette.setColor(QPalette::Text, WexaMacTheme::bad());
    setPalette(palette);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Message"));
    // Hidden explicitly, so that showing the parent doesn't bring up an empty capsule.
    hide();
    // The parent must not be null: its resizes arrive through this filter, and place() measures
    // against it.
    parent->installEventFilter(this);
}

void SectionMessage::say(const QString& text)
{
    stand(text);
    const QPointer<SectionMessage> self(this);
    m_clock.callAfter(m_delay, this, [self, text] {
        // A text that has replaced this one meanwhile makes the comparison fail, so the old timer
        // leaves it alone.
        if (self && self->text() == text) {
            self->clear();
            self->hide();
        }
    });
}

void SectionMessage::stand(const QString& text)
{
    setText(text);
    // The size has to be settled first, because place() centres by the label's width.
    adjustSize();
    place();
    show();
    raise();
}

bool SectionMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SectionMessage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, WexaMacTheme::obsidian());
    painter.fillPath(capsule, WexaMacTheme::card());
    // Ended before QLabel draws the text, since the base class opens its own painter on this
    // widget.
    painter.end();
    QLabel::paintEvent(event);
}

void SectionMessage::keepClearOf(const QList<QWidget*>& controls)
{
    m_clearOf.clear();
    for (QWidget* control : controls)
        m_clearOf.append(control);
    if (isVisible())
        place();
}

void SectionMessage::place()
{
    auto* host = parentWidget();
    QRect area(QPoint((host->width() - width()) / 2, m_top), size());
    int below = area.top();
    // Each control is tested against the resting place, not the moved one. With the message at y
    // 12 to 41 and a row at y 20 to 59, the row's bottom() is 59, so the message moves to 59 + 1 +
    // 8 = 68. Deleted and hidden controls don't count.
    for (const QPointer<QWidget>& control : m_clearOf) {
        if (!control || !control->isVisible())
            continue;
        const QRect spot(control->mapTo(host, QPoint(0, 0)), control->size());
        if (area.intersects(spot))
            below = std::max(below, spot.bottom() + 1 + 8);
    }
    area.moveTop(below);
    move(area.topLeft());
}

} // namespace wexa
