/*
 * Builds a fixed-size gold door whose spinner, held as the door's content, is itself the working
 * state, with no separate flag.
 */
#include "mail/busy_door.h"

#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

namespace wexa {

BusyDoor::BusyDoor(const QString& text, int width, qreal textSize, QWidget* parent)
    : Door(Look::Gold, text, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
    setLabelFont(WexaMacTheme::font(textSize, QFont::DemiBold));
    setFixedSize(width, kHeight);
}

void BusyDoor::setWorking(bool working)
{
    // A repeated call would otherwise replace the running spinner.
    if (working == isWorking())
        return;
    setContent(working ? new GoldSpinner(13, 2, true) : nullptr);
}

} // namespace wexa
