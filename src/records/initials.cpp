/*
 * Paints a round badge with letters worked out once from the name; one scale sets both the
 * circle's size and the font, so their proportion holds.
 */
#include "records/initials.h"

#include "records/contact_rules.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

Initials::Initials(const QString& name, qreal scale, QWidget* parent)
    : QWidget(parent)
    , m_letters(ContactRules::initials(name))
    , m_scale(scale)
{
    // The fixed size is square, which makes the ellipse in paintEvent a true circle.
    setFixedSize(sizeHint());
    setAccessibleName(m_letters);
}

// At scale 1.5 this gives 39 by 39, with a font size of 15.75.
QSize Initials::sizeHint() const { return QSize(qRound(26 * m_scale), qRound(26 * m_scale)); }

void Initials::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WexaMacTheme::initialGround());
    painter.drawEllipse(QRectF(rect()));
    painter.setFont(WexaMacTheme::font(10.5 * m_scale, QFont::DemiBold));
    painter.setPen(WexaMacTheme::gold());
    painter.drawText(rect(), Qt::AlignCenter, m_letters);
}

} // namespace wexa
