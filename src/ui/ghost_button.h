#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A small outlined button for secondary actions, 30 pixels high: secondary
// text in a faint border at rest; bright gold text, a faint fill and a gold
// border while the pointer is over it.
class GhostButton : public HoverButton {
    Q_OBJECT

public:
    explicit GhostButton(const QString& title, QWidget* parent = nullptr);

    QColor textColor() const;
    QColor fillColor() const;
    QColor strokeColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
