/*
 * Draws a tab button as a title followed by a count in a capsule, and keeps its size and
 * accessible texts in step with both. Each setter stores a changed value, then refreshes the
 * accessible texts, the layout's size and the picture. sizeHint and paintEvent work out the same
 * horizontal layout separately from shared constants and fonts, so a change to one needs the same
 * change in the other.
 */
#include "outbox/segment.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {
constexpr int kPadX = 12;
constexpr int kGap = 7;
constexpr int kCountPadX = 6;
constexpr int kCountPadY = 1;
constexpr qreal kRadius = 8;

QFont countFont() { return WexaMacTheme::font(11, QFont::DemiBold); }
} // namespace

Segment::Segment(const QString& title, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_title(title)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    // Fixed both ways, so the layout gives the button exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateName();
}

// The weight follows the selection, and so does the title's width, which is why setOn also calls
// updateGeometry.
QFont Segment::titleFont() const { return WexaMacTheme::font(13, m_on ? QFont::DemiBold : QFont::Normal); }

void Segment::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateName();
    updateGeometry();
    update();
}

void Segment::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    updateName();
    updateGeometry();
    update();
}

void Segment::updateName()
{
    setAccessibleName(QStringLiteral("%1, %2").arg(m_title, countText()));
    setAccessibleDescription(m_on ? QStringLiteral("Selected") : QString());
}

QSize Segment::sizeHint() const
{
    const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(m_title);
    // With a title 40 wide and a count 7 wide, the capsule takes 7 + 12 = 19 and the whole button
    // 12 + 40 + 7 + 19 + 12 = 90.
    const int countWidth = QFontMetrics(countFont()).horizontalAdvance(countText()) + 2 * kCountPadX;
    return { kPadX + titleWidth + kGap + countWidth + kPadX, kHeight };
}

void Segment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (m_on)
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));

    // Only an unselected title fades towards ivory under the pointer; a selected one is ivory
    // already.
    const QColor textColor = m_on
        ? WexaMacTheme::ivory()
        : WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::ivory(), hoverProgress());
    const QFontMetrics titleMetrics(titleFont());
    const int titleWidth = titleMetrics.horizontalAdvance(m_title);
    painter.setFont(titleFont());
    painter.setPen(textColor);
    painter.drawText(QRect(kPadX, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);

    const QFontMetrics countMetrics(countFont());
    // Centred on the button's height: at 32, with count text 14 high, the capsule is 16 high and
    // starts at 8.
    const QRectF capsule(kPadX + titleWidth + kGap, (height() - countMetrics.height() - 2 * kCountPadY) / 2.0,
        countMetrics.horizontalAdvance(countText()) + 2 * kCountPadX, countMetrics.height() + 2 * kCountPadY);
    QPainterPath capsulePath;
    capsulePath.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(capsulePath, m_on ? WexaMacTheme::gold() : QColor::fromRgbF(1, 1, 1, 0.08f));
    painter.setFont(countFont());
    painter.setPen(m_on ? WexaMacTheme::obsidian() : WexaMacTheme::secondary());
    painter.drawText(capsule, Qt::AlignCenter, countText());
}

} // namespace wexa
