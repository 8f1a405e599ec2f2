#pragma once

#include "ui/dock_room.h"

#include <QScrollArea>

namespace wexa {

// A section's scrolled page: one page widget, laid out by a layout, that
// scrolls up and down (never sideways) over the section's background and
// keeps the ask dock's room under its end, so that its last controls scroll
// clear of the dock's launcher. The page layout's own bottom margin counts
// toward the room: a page that already ends that far above the view's end
// shows no scroll bar.
//
//     auto* scroll = new ScrollPage(this);
//     auto* page = new QWidget;
//     auto* column = new QVBoxLayout(page);
//     column->setContentsMargins(24, 24, 24, 24);
//     ...
//     scroll->setPage(page);
class ScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollPage(QWidget* parent = nullptr);

    // Scrolls page, which it takes over; call once its layout is set.
    void setPage(QWidget* page);
    QWidget* page() const { return widget(); }
    // The room under the page's end: the dock's unless the page lies where
    // the dock does not float (0).
    void setEndRoom(int room);
    int endRoom() const { return m_endRoom; }

private:
    void keepRoom();

    int m_endRoom = DockRoom::kHeight;
    int m_pageMargin = 0; // the page layout's bottom margin as the page set it
};

} // namespace wexa
