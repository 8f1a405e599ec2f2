#pragma once

#include <QAbstractButton>

#include <chrono>

class QVariantAnimation;

namespace wexa {

// A painted button whose hover state follows the pointer and eases in and out
// over a short time. The pointing-hand cursor shows over it while it is enabled.
class HoverButton : public QAbstractButton {
    Q_OBJECT

public:
    HoverButton(std::chrono::milliseconds hoverDuration, QWidget* parent = nullptr);

    // Whether the pointer is over the button.
    bool isHovering() const { return m_hovering; }
    // The eased hover state: 0 at rest, 1 while hovering once the change has run.
    qreal hoverProgress() const { return m_progress; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Called whenever the hover state or its progress changes.
    virtual void hoverChanged() { }

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
    qreal m_progress = 0;
    QVariantAnimation* m_animation;
};

} // namespace wexa
