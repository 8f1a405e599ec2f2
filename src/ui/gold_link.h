#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A small text link: secondary text at rest; bright gold and underlined while
// the pointer is over it.
class GoldLink : public HoverButton {
    Q_OBJECT

public:
    explicit GoldLink(const QString& title, QWidget* parent = nullptr);

    QColor textColor() const;
    bool isUnderlined() const { return isHovering(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
