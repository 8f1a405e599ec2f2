/*
 * Paints a sidebar entry by hand: plate, icon, optional badge and shortened title. Pointer events
 * only steer an animation, whose value is the hover strength and repaints the row at each step.
 * The setters for selection and badge ignore an unchanged value, and otherwise repaint and pass
 * the change on to assistive technology. The title is stored through OutsideText::forButton and
 * goes through asWritten before it is drawn.
 */
#include "shell/sidebar_row.h"

#include "shell/sidebar_row_accessible.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace wexa {

namespace {
constexpr int kRowHeight = 34;
// The outer padding lies between the row's edge and the plate, the inner one between the plate's
// edge and its content.
constexpr int kOuterPadding = 8;
constexpr int kInnerPadding = 12;

// Blends each channel in a straight line, alpha included: halfway between 0.2 and 0.6 is 0.4. The
// amount is not clamped, so callers keep it within 0 to 1.
QColor mixed(const QColor& from, const QColor& to, qreal amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
        float(from.greenF() + (to.greenF() - from.greenF()) * amount),
        float(from.blueF() + (to.blueF() - from.blueF()) * amount),
        float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}
} // namespace

SidebarRow::SidebarRow(Surface item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_hoverAnimation(new QVariantAnimation(this))
{
    // Runs for each row, since repeated calls do nothing, and so comes before the row's text is
    // set.
    SidebarRowAccessible::install();
    setText(OutsideText::forButton(surfaceTitle(item)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hoverAnimation->setDuration(120);
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hover = value.toReal();
        update();
    });
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    // The event names which state changed, not its new value. SidebarRowAccessible reads that from
    // isSelected(), so m_selected has to be set before this point.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SidebarRow::setBadge(int count)
{
    if (m_badge == count)
        return;
    m_badge = count;
    // badgeText() reads m_badge, so this follows the assignment. A count of 3 is described as "3
    // unread"; 0 clears the description.
    setAccessibleDescription(badgeText().isEmpty() ? QString() : QStringLiteral("%1 unread").arg(count));
    update();
}

// The number is not capped: 1250 shows in full and widens the badge.
QString SidebarRow::badgeText() const { return m_badge >= 1 ? QString::number(m_badge) : QString(); }

QSize SidebarRow::sizeHint() const { return { 228, kRowHeight }; }

void SidebarRow::enterEvent(QEnterEvent* event)
{
    // Starts from the strength reached so far, so a pointer returning in mid-fade causes no jump:
    // at 0.4 the run goes from 0.4 to 1.
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(1.0);
    m_hoverAnimation->start();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    // The same in reverse; the fade takes the full 120 ms even from a partial strength.
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(0.0);
    m_hoverAnimation->start();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::focusInEvent(QFocusEvent* event)
{
    m_keyboard.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
    update();
}

void SidebarRow::focusOutEvent(QFocusEvent* event)
{
    m_keyboard.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
    update();
}

bool SidebarRow::showsFocusRing() const { return hasFocus() && m_keyboard.shown(); }

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted width of 228 the plate runs from 8 to 220.
    const QRectF plate = QRectF(rect()).adjusted(kOuterPadding, 0, -kOuterPadding, 0);

    QColor fill = Qt::transparent;
    // Selection wins over hover, so a selected row does not change under the pointer.
    if (m_selected) {
        fill = WexaMacTheme::goldWash();
    } else if (m_hover > 0) {
        fill = QColor::fromRgbF(1, 1, 1, float(0.05 * m_hover));
    }
    QPainterPath shape;
    shape.addRoundedRect(plate, 8, 8);
    painter.fillPath(shape, fill);
    // No brush has been set yet, so drawPath adds only an outline over the fill.
    if (hasFocus() && m_keyboard.shown()) {
        painter.setPen(QPen(WexaMacTheme::gold(), 1));
        painter.drawPath(shape);
    }

    const QColor foreground = m_selected ? WexaMacTheme::goldBright()
                                         : mixed(WexaMacTheme::secondary(), WexaMacTheme::ivory(), m_hover);
    // With the plate starting at 8, the icon's frame runs from 20 to 38 and the title starts at
    // 48.
    qreal x = plate.left() + kInnerPadding;
    const int iconSide = 15;
    const QRectF iconFrame(x, plate.center().y() - iconSide / 2.0, 18, iconSide);
    painter.drawPixmap(QPointF(iconFrame.left() + (18 - iconSide) / 2.0, iconFrame.top()),
        ThemeIcon::pixmap(surfaceIcon(m_item), iconSide, foreground, devicePixelRatioF()));
    x = iconFrame.right() + 10;

    qreal right = plate.right() - kInnerPadding;
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        QFont badgeFont = WexaMacTheme::font(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(badgeFont);
        // The width follows the digits, with 6 pixels at each side; half the height as corner
        // radius rounds the ends.
        const QSizeF size(metrics.horizontalAdvance(badge) + 12, metrics.height() + 3);
        const QRectF capsule(
            right - size.width(), plate.center().y() - size.height() / 2, size.width(), size.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(WexaMacTheme::gold());
        painter.drawRoundedRect(capsule, size.height() / 2, size.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(WexaMacTheme::obsidian());
        painter.drawText(capsule, Qt::AlignCenter, badge);
        // The title stops before the badge: if the content ends at 208, a capsule 20 wide starts
        // at 188 and the title's limit becomes 182.
        right = capsule.left() - 6;
    }

    // Set before measuring, because the bolder font of a selected row can make the title need
    // shortening sooner.
    painter.setFont(WexaMacTheme::font(13, m_selected ? QFont::DemiBold : QFont::Normal));
    painter.setPen(foreground);
    const QRectF titleRect(x, plate.top(), right - x, plate.height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(
            OutsideText::asWritten(text()), Qt::ElideRight, int(titleRect.width())));
}

} // namespace wexa
