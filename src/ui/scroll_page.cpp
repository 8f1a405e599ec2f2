/*
 * Keeps the bottom margin of the page's layout at the larger of its own and the end room,
 * whichever is set first.
 */
#include "ui/scroll_page.h"

#include <QLayout>

#include <algorithm>

namespace wexa {

ScrollPage::ScrollPage(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

void ScrollPage::setPage(QWidget* page)
{
    page->setAutoFillBackground(false);
    // Read before keepRoom() overwrites it: with 24 here, a room of 80 gives 80, and a later room
    // of 0 gives 24 again.
    m_pageMargin = page->layout() ? page->layout()->contentsMargins().bottom() : 0;
    setWidget(page);
    keepRoom();
}

void ScrollPage::setEndRoom(int room)
{
    m_endRoom = room;
    keepRoom();
}

void ScrollPage::keepRoom()
{
    QLayout* layout = widget() ? widget()->layout() : nullptr;
    if (!layout)
        return;
    QMargins margins = layout->contentsMargins();
    margins.setBottom(std::max(m_pageMargin, m_endRoom));
    layout->setContentsMargins(margins);
}

} // namespace wexa
