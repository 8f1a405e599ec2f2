#include "ui/gold_spinner.h"

#include "ui/wexa_mac_theme.h"

#include <QConicalGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace wexa {

GoldSpinner::GoldSpinner(int size, qreal thickness, bool onGold, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_thickness(thickness)
    , m_onGold(onGold)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Working"));
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(850);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

QSize GoldSpinner::sizeHint() const { return { m_size, m_size }; }

bool GoldSpinner::isTurning() const { return m_turn->state() == QAbstractAnimation::Running; }

void GoldSpinner::showEvent(QShowEvent*) { m_turn->start(); }

void GoldSpinner::hideEvent(QHideEvent*) { m_turn->stop(); }

void GoldSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle
        = QRectF(rect()).adjusted(m_thickness / 2, m_thickness / 2, -m_thickness / 2, -m_thickness / 2);
    const QColor base = m_onGold ? WexaMacTheme::obsidian() : WexaMacTheme::gold();
    QColor faint = base;
    faint.setAlphaF(0.15f);

    painter.translate(circle.center());
    painter.rotate(m_angle);
    painter.translate(-circle.center());
    // The gradient spans the whole circle, clockwise from the start: faint at
    // 0, full at half a turn, bright at a full turn, so the 0.72 arc ends part
    // of the way from full to bright. Qt's angles run counter-clockwise, so
    // the stops are mirrored.
    QConicalGradient gradient(circle.center(), 0);
    const QColor end = m_onGold ? base : WexaMacTheme::goldBright();
    gradient.setColorAt(1, faint);
    gradient.setColorAt(0.5, base);
    gradient.setColorAt(0, end);
    QPen pen(QBrush(gradient), m_thickness, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(circle, 0, -int(0.72 * 360 * 16));
}

} // namespace wexa
