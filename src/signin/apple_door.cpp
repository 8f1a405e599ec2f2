#include "signin/apple_door.h"

#include "ui/door_label.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>

namespace wexa {

namespace {

QString labelFor(LandingMode mode)
{
    return mode == LandingMode::SignUp ? QStringLiteral("Sign up with Apple")
                                       : QStringLiteral("Sign in with Apple");
}

} // namespace

AppleDoor::AppleDoor(LandingMode mode, QWidget* parent)
    : Door(Look::White, labelFor(mode), parent)
{
    const QColor ink = QColor::fromRgbF(0.09f, 0.09f, 0.1f);
    auto* mark = new QLabel;
    mark->setPixmap(ThemeIcon::pixmap(QStringLiteral("apple-logo"), 18, ink, devicePixelRatioF()));
    m_label = new DoorLabel(mark, text(), WexaMacTheme::font(14, QFont::Medium), ink, 8);
    setLabelColor(ink);
    setContent(m_label);
}

void AppleDoor::setMode(LandingMode mode)
{
    setText(labelFor(mode));
    m_label->setText(text());
}

} // namespace wexa
