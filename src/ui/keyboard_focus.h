#pragma once

#include "ui/input_watch.h"

#include <Qt>

namespace wexa {

// Whether a control's focus came from the keyboard. Painted controls take
// focus only by Tab (Qt::TabFocus) and show their focus ring only then: focus
// handed over when the window is activated, or by the program, shows none,
// and neither does focus Qt passes along the Tab order because a click hid
// the control that had it.
class KeyboardFocus {
public:
    KeyboardFocus() { InputWatch::start(); }

    // From focusInEvent and focusOutEvent.
    void focusIn(Qt::FocusReason reason)
    {
        const bool tabOrder = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (tabOrder && InputWatch::lastPressWasPointer())
            reason = Qt::OtherFocusReason;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            m_shown = true;
        else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_shown = false;
    }
    void focusOut(Qt::FocusReason reason)
    {
        // Leaving the window and coming back keeps the ring.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_shown = false;
    }
    // Whether the ring shows (while the control has focus).
    bool shown() const { return m_shown; }

private:
    bool m_shown = false;
};

} // namespace wexa
