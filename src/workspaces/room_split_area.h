#pragma once

#include "workspaces/room_focus.h"
#include "workspaces/split_rule.h"

#include <QWidget>

namespace wexa {

class SplitHandle;

// Lays out the conversation and the document side from its own width W: the
// conversation W × split wide and the document the rest less the divider's
// slot, or one of them over the whole width.
class RoomSplitArea : public QWidget {
    Q_OBJECT

public:
    RoomSplitArea(QWidget* chat, QWidget* document, QWidget* parent = nullptr);

    void setFocusMode(RoomFocus focus);
    RoomFocus focusMode() const { return m_focus; }
    void setSplit(double split);
    double split() const { return m_split; }
    SplitHandle* handle() const { return m_handle; }

Q_SIGNALS:
    void splitChanged(double split);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_chat;
    QWidget* m_document;
    SplitHandle* m_handle;
    RoomFocus m_focus = RoomFocus::none;
    double m_split = SplitRule::kStart;
    double m_dragStart = SplitRule::kStart;
};

} // namespace wexa
