#include "diary/stepper2.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace wexa {

Stepper2::Arrow::Arrow(const QString& icon, const QString& name, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_icon(icon)
{
    setText(name);
    setToolTip(name);
    setFixedSize(30, 30);
}

void Stepper2::Arrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));
    }
    const QColor color = isHovering() ? WexaMacTheme::goldBright() : WexaMacTheme::secondary();
    const int side = 11;
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
        ThemeIcon::pixmap(m_icon, side, color, devicePixelRatioF()));
}

Stepper2::Stepper2(QWidget* parent)
    : QWidget(parent)
    , m_back(new Arrow(QStringLiteral("chevron-left"), QStringLiteral("Previous week"), this))
    , m_forward(new Arrow(QStringLiteral("chevron-right"), QStringLiteral("Next week"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_back);
    row->addWidget(m_forward);
    connect(m_back, &QAbstractButton::clicked, this, &Stepper2::back);
    connect(m_forward, &QAbstractButton::clicked, this, &Stepper2::forward);
}

} // namespace wexa
