/*
 * Draws a short text on a capsule of its own: the constructor picks the text colour from the muted
 * flag, and the paint event picks the matching fill before QLabel draws the words on top.
 */
#include "records/tag.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

Tag::Tag(const QString& text, bool muted, QWidget* parent)
    : QLabel(text, parent)
    , m_muted(muted)
{
    setTextFormat(Qt::PlainText);
    setFont(WexaMacTheme::font(9.5, QFont::DemiBold));
    setContentsMargins(6, 2, 6, 2);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, muted ? WexaMacTheme::secondary() : WexaMacTheme::obsidian());
    palette.setColor(QPalette::Text, muted ? WexaMacTheme::secondary() : WexaMacTheme::obsidian());
    setPalette(palette);
    // Fixed both ways, so a layout keeps the capsule at its text and margins instead of stretching
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Tag::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // Muted is white at 7% opacity: 0.07 * 255 = 17.85, rounded to an alpha of 18.
    painter.fillPath(capsule, m_muted ? QColor(255, 255, 255, qRound(0.07 * 255)) : WexaMacTheme::gold());
    // QLabel opens its own painter next, so this one has to be finished.
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace wexa
