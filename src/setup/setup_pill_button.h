#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A gold button with dark text: the action of a card's head (a capsule 30
// high) or the pairing's Connect (a rounded rectangle 52 high).
class SetupPillButton : public HoverButton {
    Q_OBJECT

public:
    enum class Shape { Capsule, Tall };

    SetupPillButton(const QString& text, Shape shape, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    QPainterPath outline() const;

    Shape m_shape;
};

} // namespace wexa
