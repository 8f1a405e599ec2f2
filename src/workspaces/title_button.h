#pragma once

#include "ui/hover_button.h"

namespace wexa {

// The room's title in the title face; a click asks to rename it. Long titles
// are cut at the end.
class TitleButton : public HoverButton {
    Q_OBJECT

public:
    explicit TitleButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
