/*
 * Fills in one fixed look, with a 140 ms hover change and a padding of 8 and 4, and leaves all
 * behaviour to the text button.
 */
#include "ui/gold_link.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

namespace {

TextButton::Look linkLook()
{
    TextButton::Look look;
    look.font = WexaMacTheme::font(12);
    look.color = WexaMacTheme::secondary();
    look.hovered = WexaMacTheme::goldBright();
    look.hoverDuration = std::chrono::milliseconds(140);
    look.underlineWhileHovered = true;
    look.padding = { 8, 4, 8, 4 };
    return look;
}

} // namespace

GoldLink::GoldLink(const QString& title, QWidget* parent)
    : TextButton(title, linkLook(), parent)
{
}

} // namespace wexa
