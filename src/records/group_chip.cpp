/*
 * Draws a capsule whose on state is set by its owner through setOn, while a click only sends the
 * button's signal. The state shows in the colours and in the font weight, and a heavier weight can
 * widen the text, so the size is fixed anew whenever the font changes.
 */
#include "records/group_chip.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

GroupChip::GroupChip(const QString& name, bool on, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_on(on)
{
    setText(OutsideText::forButton(name));
    setFocusPolicy(Qt::TabFocus);
    setCheckable(false);
    setFont(WexaMacTheme::font(11, on ? QFont::DemiBold : QFont::Normal));
    setFixedSize(sizeHint());
}

void GroupChip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    setFont(WexaMacTheme::font(11, on ? QFont::DemiBold : QFont::Normal));
    // Has to follow setFont, because sizeHint measures with the current font.
    setFixedSize(sizeHint());
    update();
}

QSize GroupChip::sizeHint() const
{
    // Measures the text as it is painted, plus 10 pixels at each side: text 41 wide gives a chip
    // 61 wide.
    return QSize(QFontMetrics(font()).horizontalAdvance(OutsideText::asWritten(text())) + 20, 24);
}

void GroupChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels, so it stays sharp and
    // inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    if (m_on) {
        painter.fillPath(capsule, WexaMacTheme::gold());
    } else {
        painter.fillPath(
            capsule, isHovering() ? QColor(255, 255, 255, qRound(0.07 * 255)) : WexaMacTheme::card());
        painter.setPen(QPen(hasFocus() ? WexaMacTheme::gold() : WexaMacTheme::border(), 1));
        painter.drawPath(capsule);
    }
    painter.setPen(m_on    ? WexaMacTheme::obsidian()
            : isHovering() ? WexaMacTheme::ivory()
                           : WexaMacTheme::secondary());
    painter.drawText(rect(), Qt::AlignCenter, OutsideText::asWritten(text()));
}

} // namespace wexa
