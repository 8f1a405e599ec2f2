#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A capsule text button, 34 pixels high: secondary text on the card fill with
// a faint border at rest; ivory text, a light fill and a gold border while the
// pointer is over it (eased over 0.12 seconds).
class Chip : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit Chip(const QString& text, QWidget* parent = nullptr);

    QColor textColor() const;
    QColor fillColor() const;
    QColor strokeColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace wexa
