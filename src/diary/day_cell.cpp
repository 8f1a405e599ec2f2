/*
 * Shows one day as a clickable cell that can be given another date later. setDay stores the state
 * and asks for a repaint; paintEvent then draws from those fields, the hover progress and the
 * current locale. One rounded shape serves the fill, the outline, the focus ring and the click
 * test, so they agree on the corners.
 */
#include "diary/day_cell.h"

#include "ui/dot.h"
#include "ui/wexa_mac_theme.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr auto kHover = std::chrono::milliseconds(120);
constexpr qreal kRadius = 10;
constexpr int kHeight = 72;

QPainterPath shapeOf(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, kRadius, kRadius);
    return path;
}

} // namespace

DayCell::DayCell(QWidget* parent)
    : HoverButton(kHover, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayCell::setDay(QDate date, int count, bool isToday, bool isSelected)
{
    m_date = date;
    m_count = count;
    m_today = isToday;
    m_selected = isSelected;
    const QString name = QLocale().toString(date, QStringLiteral("dddd d MMMM"));
    // A day without events is named by its date alone; one event adds ", 1 event" and two add ", 2
    // events".
    setText(count == 0 ? name
                       : QStringLiteral("%1, %2 %3")
                             .arg(name)
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("event") : QStringLiteral("events")));
    // A change of only the today or chosen flag leaves the text as it was, so the repaint has to
    // be asked for here.
    update();
}

QSize DayCell::sizeHint() const { return { 60, kHeight }; }

QSize DayCell::minimumSizeHint() const { return { 36, kHeight }; }

QPainterPath DayCell::focusRingShape() const
{
    return shapeOf(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

// Clicks in the square corners outside the rounded shape do not count.
bool DayCell::hitButton(const QPoint& position) const { return shapeOf(QRectF(rect())).contains(position); }

void DayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = shapeOf(area);

    QColor number = WexaMacTheme::ivory();
    QColor dot = WexaMacTheme::gold();
    // Chosen goes before today: a chosen cell gets the gradient without outline or hover blend,
    // and a dark number and dots that stand out on gold.
    if (m_selected) {
        QLinearGradient fill(area.topLeft(), area.bottomLeft());
        fill.setColorAt(0, WexaMacTheme::goldBright());
        fill.setColorAt(1, WexaMacTheme::gold());
        painter.fillPath(shape, fill);
        number = WexaMacTheme::obsidian();
        dot = WexaMacTheme::withAlpha(WexaMacTheme::obsidian(), 0.6);
    } else {
        painter.fillPath(
            shape, WexaMacTheme::mix(WexaMacTheme::card(), WexaMacTheme::cardHovered(), hoverProgress()));
        painter.setPen(QPen(m_today ? WexaMacTheme::goldOutline() : WexaMacTheme::border(), 1));
        painter.drawPath(shape);
        if (m_today)
            number = WexaMacTheme::goldBright();
    }

    // Weekday (10), 5, number (17), 5, dots (5), 10 above and below.
    const QFont weekdayFont = WexaMacTheme::font(10, QFont::Medium);
    const QFont numberFont = WexaMacTheme::font(17, m_selected ? QFont::DemiBold : QFont::Normal);
    const int weekdayHeight = QFontMetrics(weekdayFont).height();
    const int numberHeight = QFontMetrics(numberFont).height();
    const int total = weekdayHeight + 5 + numberHeight + 5 + 5;
    // Integer division rounds down: text heights of 12 and 20 give a total of 47, and (72 - 47) /
    // 2 starts the column at 12.
    int y = (height() - total) / 2;
    painter.setFont(weekdayFont);
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(QRect(0, y, width(), weekdayHeight), Qt::AlignCenter,
        QLocale().toString(m_date, QStringLiteral("ddd")).toUpper());
    y += weekdayHeight + 5;
    painter.setFont(numberFont);
    painter.setPen(number);
    painter.drawText(QRect(0, y, width(), numberHeight), Qt::AlignCenter, QString::number(m_date.day()));
    y += numberHeight + 5;
    const int shown = dots();
    // Dots are 4 wide with gaps of 3, hence the step of 7: three dots take 18 and start at 21 in a
    // cell 60 wide. Without events the loop draws nothing.
    const qreal rowWidth = shown * 4 + qMax(0, shown - 1) * 3;
    qreal x = (width() - rowWidth) / 2;
    for (int i = 0; i < shown; ++i, x += 7)
        paintDot(painter, QRectF(x, y + 0.5, 4, 4), dot);
}

} // namespace wexa
