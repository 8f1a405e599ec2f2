/*
 * Gives Save buttons one shared look and width; the caller places the button and connects its
 * click.
 */
#include "setup/save_door.h"

#include "ui/door.h"
#include "ui/wexa_mac_theme.h"

namespace wexa {

Door* makeSaveDoor(QWidget* parent)
{
    auto* save = new Door(Door::Look::Gold, QStringLiteral("Save"), parent);
    save->setLabelFont(WexaMacTheme::font(13, QFont::DemiBold));
    save->setFixedWidth(110);
    return save;
}

} // namespace wexa
