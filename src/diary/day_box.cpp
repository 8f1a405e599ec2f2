/*
 * Builds and paints a fixed-size button for one day. The constructor copies the day and the chosen
 * flag and no method changes them, so a new choice takes a new box. The paint pass draws the three
 * strings itself from those fields; the button's own text is set once and is not drawn here.
 */
#include "diary/day_box.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

QPainterPath shapeOf(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, 11, 11);
    return path;
}

} // namespace

DayBox::DayBox(const BookingDay& day, bool selected, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_day(day)
    , m_selected(selected)
{
    setText(
        OutsideText::forButton(day.weekday + QLatin1Char(' ') + day.dayNum + QLatin1Char(' ') + day.month));
    setFixedSize(66, 74);
}

QPainterPath DayBox::focusRingShape() const
{
    return shapeOf(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

void DayBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the middle of the 1-wide pen half a pixel inside the widget, so
    // the outline is not cut off at the edges.
    const QPainterPath shape = shapeOf(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // A chosen box keeps the card fill under the pointer; only an unchosen one shows the faint
    // white.
    painter.fillPath(
        shape, isHovering() && !m_selected ? QColor::fromRgbF(1, 1, 1, 0.05f) : WexaMacTheme::card());
    QColor stroke = WexaMacTheme::border();
    if (m_selected) {
        stroke = WexaMacTheme::gold();
        stroke.setAlphaF(0.6f);
    }
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);

    const QFont small = WexaMacTheme::font(9.5, QFont::DemiBold);
    const QFont month = WexaMacTheme::font(9.5);
    const QFont number = WexaMacTheme::font(20, m_selected ? QFont::DemiBold : QFont::Normal);
    const int smallHeight = QFontMetrics(small).height();
    const int numberHeight = QFontMetrics(number).height();
    const int monthHeight = QFontMetrics(month).height();
    // Centres the three lines with their gaps of 3: line heights of 12, 24 and 12 make 54, so the
    // first line starts at (74 - 54) / 2 = 10.
    int y = (height() - (smallHeight + 3 + numberHeight + 3 + monthHeight)) / 2;
    painter.setFont(small);
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(QRect(0, y, width(), smallHeight), Qt::AlignCenter, m_day.weekday.toUpper());
    y += smallHeight + 3;
    painter.setFont(number);
    painter.setPen(m_selected ? WexaMacTheme::goldBright() : WexaMacTheme::ivory());
    painter.drawText(QRect(0, y, width(), numberHeight), Qt::AlignCenter, m_day.dayNum);
    y += numberHeight + 3;
    painter.setFont(month);
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(QRect(0, y, width(), monthHeight), Qt::AlignCenter, m_day.month);
}

} // namespace wexa
