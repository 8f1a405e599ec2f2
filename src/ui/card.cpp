/*
 * Draws a widget as a card by handing its stored look to paintCard on each paint event. The padded
 * constructor delegates to the plain one, then adds a column.
 */
#include "ui/card.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

Card::Card(const CardLook& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

Card::Card(const CardLook& look, int padding, int spacing, QWidget* parent)
    : Card(look, parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(spacing);
}

void Card::setLook(const CardLook& look)
{
    m_look = look;
    update();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), m_look);
}

} // namespace wexa
