/*
 * Paints a menu line by hand on top of QAbstractButton, which supplies the clicks and key presses.
 * Setters and event handlers record state and ask for a repaint. paintEvent then works inwards
 * from both ends: icon at the left, shortcut at the right, title in what remains.
 */
#include "shell/menu_row.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace wexa {

MenuRow::MenuRow(const QString& title, const QString& icon, const QString& shortcut, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_shortcut(shortcut)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row, while a mouse click does not give it focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!shortcut.isEmpty())
        setAccessibleDescription(shortcut);
}

void MenuRow::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void MenuRow::setShortcut(const QString& shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    // The parent layout is told as well, since a changed shortcut may alter the room the row
    // needs.
    updateGeometry();
    update();
}

// Seven pixels above and below the text: a font height of 16 gives a row of 30.
QSize MenuRow::sizeHint() const { return { 268, 7 + QFontMetrics(WexaMacTheme::font(13)).height() + 7 }; }

void MenuRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuRow::focusInEvent(QFocusEvent* event)
{
    m_keyboard.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
    update();
}

void MenuRow::focusOutEvent(QFocusEvent* event)
{
    m_keyboard.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
    update();
}

bool MenuRow::showsFocusRing() const { return hasFocus() && m_keyboard.shown(); }

void MenuRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover and keyboard focus share one faint wash; no separate outline is drawn.
    if (m_hovering || showsFocusRing())
        painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.06f));

    const int left = 14;
    const int iconSide = 12;
    // The 12-pixel icon is centred in a slot of 15, so it starts at 14 + 1.5 = 15.5.
    painter.drawPixmap(QPointF(left + (15 - iconSide) / 2.0, (height() - iconSide) / 2.0),
        ThemeIcon::pixmap(m_icon, iconSide, WexaMacTheme::goldBright(), devicePixelRatioF()));
    qreal right = width() - 14;
    if (!m_shortcut.isEmpty()) {
        painter.setFont(WexaMacTheme::font(11, QFont::Medium));
        painter.setPen(WexaMacTheme::secondary());
        const qreal shortcutWidth = painter.fontMetrics().horizontalAdvance(m_shortcut);
        painter.drawText(
            QRectF(right - shortcutWidth, 0, shortcutWidth, height()), Qt::AlignVCenter, m_shortcut);
        // Keeps the title clear of the shortcut: in a row 268 wide, a shortcut of 30 moves the
        // limit from 254 to 215.
        right -= shortcutWidth + 9;
    }
    painter.setFont(WexaMacTheme::font(13));
    painter.setPen(WexaMacTheme::ivory());
    const qreal textLeft = left + 15 + 9;
    painter.drawText(
        QRectF(textLeft, 0, right - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace wexa
