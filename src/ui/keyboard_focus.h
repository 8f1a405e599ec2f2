#pragma once

#include <Qt>

namespace wexa {

// Whether a control's focus came from the keyboard. Painted controls take
// focus only by Tab (Qt::TabFocus) and show their focus ring only then: focus
// handed over when the window is activated, or by the program, shows none.
class KeyboardFocus {
public:
    // From focusInEvent and focusOutEvent.
    void focusIn(Qt::FocusReason reason)
    {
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
