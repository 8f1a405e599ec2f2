/*
 * Sets two arrow buttons in a tight row and passes their clicks on as back and forward. It keeps
 * no week and no range of its own, so a listener has to do the stepping.
 */
#include "diary/stepper2.h"

#include "ui/icon_button.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>

namespace wexa {

namespace {

// A chevron in a 30 by 30 rounded square.
IconButton::Look arrowLook()
{
    IconButton::Look look;
    look.size = { 30, 30 };
    look.iconSide = 11;
    look.hoverDuration = std::chrono::milliseconds(0);
    look.icon = WexaMacTheme::secondary();
    look.iconHovered = WexaMacTheme::goldBright();
    look.fillHovered = QColor::fromRgbF(1, 1, 1, 0.06f);
    look.radius = 8;
    return look;
}

} // namespace

// Both arrows have the stepper as parent and are deleted with it, so the plain pointers need no
// clean-up.
Stepper2::Stepper2(QWidget* parent)
    : QWidget(parent)
    , m_back(
          new IconButton(QStringLiteral("chevron-left"), QStringLiteral("Previous week"), arrowLook(), this))
    , m_forward(
          new IconButton(QStringLiteral("chevron-right"), QStringLiteral("Next week"), arrowLook(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Two arrows of 30 and this gap come to 62 pixels.
    row->setSpacing(2);
    row->addWidget(m_back);
    row->addWidget(m_forward);
    // Signals joined to signals: the checked flag of clicked is dropped, as back and forward take
    // no argument.
    connect(m_back, &QAbstractButton::clicked, this, &Stepper2::back);
    connect(m_forward, &QAbstractButton::clicked, this, &Stepper2::forward);
}

} // namespace wexa
