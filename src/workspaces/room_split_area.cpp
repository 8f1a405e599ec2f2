/*
 * Places two panes and a divider by hand, without a layout, from the width, the focus and the
 * split. Each change of these ends in place(). The handle reports movement, SplitRule turns it
 * into a share within its limits, and setSplit() stores it and emits splitChanged.
 */
#include "workspaces/room_split_area.h"

#include "workspaces/split_handle.h"

#include <cmath>

namespace wexa {

RoomSplitArea::RoomSplitArea(QWidget* chat, QWidget* document, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_document(document)
    , m_handle(new SplitHandle(this))
{
    m_chat->setParent(this);
    m_document->setParent(this);
    connect(m_handle, &SplitHandle::dragStarted, this, [this] { m_dragStart = m_split; });
    // Translations count from the start of the drag, so they are added to the split saved then;
    // adding them to m_split would count earlier movement again.
    connect(m_handle, &SplitHandle::dragged, this,
        [this](double translation) { setSplit(SplitRule::dragged(m_dragStart, translation, width())); });
    // A nudge is already a share of the width, so it is divided by 1: 0.46 and a step of 0.02 give
    // 0.48.
    connect(m_handle, &SplitHandle::nudged, this,
        [this](double step) { setSplit(SplitRule::dragged(m_split, step, 1)); });
    place();
}

void RoomSplitArea::setFocusMode(RoomFocus focus)
{
    m_focus = focus;
    place();
}

// Takes the value as given, without clamping; an unchanged split emits nothing.
void RoomSplitArea::setSplit(double split)
{
    if (split == m_split)
        return;
    m_split = split;
    place();
    Q_EMIT splitChanged(split);
}

void RoomSplitArea::resizeEvent(QResizeEvent*) { place(); }

void RoomSplitArea::place()
{
    const int w = width();
    const int h = height();
    m_chat->setVisible(m_focus != RoomFocus::document);
    m_document->setVisible(m_focus != RoomFocus::chat);
    m_handle->setVisible(m_focus == RoomFocus::none);
    if (m_focus == RoomFocus::chat) {
        m_chat->setGeometry(0, 0, w, h);
        return;
    }
    if (m_focus == RoomFocus::document) {
        m_document->setGeometry(0, 0, w, h);
        return;
    }
    // With a width of 1000 and a split of 0.46 the chat gets 460, the document starts at 466 and
    // is 534 wide, and the handle covers 456 to 470. It overlaps both panes, so it must be raised
    // above them to get the mouse there.
    const int chat = int(std::lround(w * m_split));
    m_chat->setGeometry(0, 0, chat, h);
    m_document->setGeometry(chat + SplitHandle::kSlot, 0, std::max(0, w - chat - SplitHandle::kSlot), h);
    m_handle->setGeometry(chat - SplitHandle::kReach, 0, m_handle->width(), h);
    m_handle->raise();
}

} // namespace wexa
