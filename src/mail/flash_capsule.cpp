/*
 * Draws a message as a pill that sizes itself to its text. setText is the way in: it stores the
 * text, resizes the widget to sizeHint and repaints, so a holder has only to place it.
 */
#include "mail/flash_capsule.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 8;

} // namespace

FlashCapsule::FlashCapsule(QWidget* parent)
    : QWidget(parent)
{
    setFont(WexaMacTheme::font(12, QFont::Medium));
    // Clicks go through to whatever the capsule covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FlashCapsule::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    resize(sizeHint());
    update();
}

QSize FlashCapsule::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_text) + 2 * kPadX, metrics.height() + 2 * kPadY };
}

void FlashCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WexaMacTheme::gold());
    // A radius of half the height makes the ends full half circles: 15.5 for a height of 31.
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setPen(WexaMacTheme::obsidian());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace wexa
