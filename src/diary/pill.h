#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A capsule button of the booking link card: filled gold with dark text, or
// outlined with gold text; drawn at half opacity while disabled.
class Pill : public HoverButton {
    Q_OBJECT

public:
    Pill(const QString& title, bool filled, QWidget* parent = nullptr);

    bool isFilled() const { return m_filled; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    bool m_filled;
};

} // namespace wexa
