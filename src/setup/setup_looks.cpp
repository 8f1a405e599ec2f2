/*
 * Fills in the look values that the shared button classes are drawn from, so that a page picks a
 * style by name. Each function starts from the class's default look and sets some of its fields; a
 * field it leaves out keeps the default. The theme's colours are read anew on each call.
 */
#include "setup/setup_looks.h"

#include "ui/wexa_mac_theme.h"

namespace wexa::SetupLooks {

TextButton::Look link(const QFont& font, const QColor& color)
{
    TextButton::Look look;
    look.font = font;
    look.color = color;
    look.hovered = WexaMacTheme::goldBright();
    look.hoverStrength = 0.6;
    look.padding = { 2, 2, 2, 2 };
    look.slack = 4;
    look.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    look.wraps = true;
    return look;
}

TextButton::Look plainText(const QFont& font, const QColor& color)
{
    TextButton::Look look;
    look.font = font;
    look.color = color;
    look.padding = { 2, 2, 2, 2 };
    return look;
}

CapsuleButton::Look outlinedToggle()
{
    CapsuleButton::Look look;
    look.font = WexaMacTheme::font(12.5, QFont::DemiBold);
    look.text = WexaMacTheme::gold();
    look.stroke = WexaMacTheme::gold();
    // The two strokes differ only in alpha, 0.4 at rest and 0.8 while hovered.
    look.stroke.setAlphaF(0.4f);
    look.strokeHovered = WexaMacTheme::gold();
    look.strokeHovered.setAlphaF(0.8f);
    look.padding = { 16, 8, 16, 8 };
    look.inset = true;
    return look;
}

CapsuleButton::Look goldCapsule(
    const QFont& font, const QColor& text, const QMargins& padding, int height, qreal radius)
{
    CapsuleButton::Look look;
    look.font = font;
    look.text = text;
    look.fill = WexaMacTheme::gold();
    // Hovering shows a 0.35 mix of the two golds here, where goldAction changes to the bright gold
    // itself.
    look.fillHovered = WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), 0.35);
    look.padding = padding;
    look.height = height;
    look.radius = radius;
    return look;
}

namespace {

// The common base of headAction and connectAction. It leaves font, padding and height unset, so
// each of them fills those in.
CapsuleButton::Look goldAction()
{
    CapsuleButton::Look look;
    look.hoverDuration = std::chrono::milliseconds(0);
    look.text = WexaMacTheme::obsidian();
    look.fill = WexaMacTheme::gold();
    look.fillHovered = WexaMacTheme::goldBright();
    look.inset = true;
    look.disabledOpacity = 0.45;
    look.ringInset = 0.5;
    return look;
}

} // namespace

CapsuleButton::Look headAction()
{
    CapsuleButton::Look look = goldAction();
    look.font = WexaMacTheme::font(12, QFont::Medium);
    look.padding = { 12, 0, 12, 0 };
    look.height = 30;
    return look;
}

CapsuleButton::Look connectAction()
{
    CapsuleButton::Look look = goldAction();
    look.font = WexaMacTheme::font(13, QFont::DemiBold);
    look.padding = { 22, 0, 22, 0 };
    look.height = 52;
    look.radius = 12;
    return look;
}

IconButton::Look symbol(int side)
{
    IconButton::Look look;
    // Four pixels are added on each side: an icon of 14 sits in a square of 22.
    look.size = { side + 8, side + 8 };
    look.iconSide = side;
    look.icon = WexaMacTheme::secondary();
    look.iconHovered = WexaMacTheme::ivory();
    return look;
}

} // namespace wexa::SetupLooks
