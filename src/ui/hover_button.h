#pragma once

#include "ui/keyboard_focus.h"

#include <QAbstractButton>

#include <chrono>

class QPainterPath;
class QVariantAnimation;

namespace wexa {

// A painted button whose hover state follows the pointer and eases in and out
// over a short time. The pointing-hand cursor shows over it while it is enabled.
// A click does not take keyboard focus; Tab does, and then a gold ring is
// drawn over the button's own painting.
class HoverButton : public QAbstractButton {
    Q_OBJECT

public:
    HoverButton(std::chrono::milliseconds hoverDuration, QWidget* parent = nullptr);

    // Whether the pointer is over the button.
    bool isHovering() const { return m_hovering; }
    // The eased hover state: 0 at rest, 1 while hovering once the change has run.
    qreal hoverProgress() const { return m_progress; }
    // Whether the button has focus that came from the keyboard.
    bool hasKeyboardFocus() const { return hasFocus() && m_keyboard.shown(); }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The focus ring's outline; a rounded rectangle just inside the button by default.
    virtual QPainterPath focusRingShape() const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Called whenever the hover state or its progress changes.
    virtual void hoverChanged() { }

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
    qreal m_progress = 0;
    KeyboardFocus m_keyboard;
    QVariantAnimation* m_animation;
};

} // namespace wexa
