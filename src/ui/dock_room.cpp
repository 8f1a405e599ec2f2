/*
 * Replaces only the bottom contents margin of the area's page; an area without a page is left
 * alone.
 */
#include "ui/dock_room.h"

#include <QScrollArea>

namespace wexa::DockRoom {

void keepUnder(QScrollArea& area)
{
    if (QWidget* page = area.widget()) {
        QMargins margins = page->contentsMargins();
        margins.setBottom(kHeight);
        page->setContentsMargins(margins);
    }
}

} // namespace wexa::DockRoom
