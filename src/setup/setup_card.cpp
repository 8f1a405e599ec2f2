/*
 * Paints a card's fill and outline itself and hands out a padded column for the content.
 */
#include "setup/setup_card.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

SetupCard::SetupCard(QWidget* parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(12);
}

void SetupCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in, the 1-pixel pen fills whole pixels: a card 100 wide is outlined from 0.5 to
    // 99.5, and its right edge covers 99 to 100.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(shape, WexaMacTheme::card());
    painter.setPen(QPen(WexaMacTheme::border(), 1));
    painter.drawPath(shape);
}

} // namespace wexa
