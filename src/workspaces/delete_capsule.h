#pragma once

#include "ui/hover_button.h"

namespace wexa {

// The confirmation's destructive button: "Delete" in dark red on a capsule
// of the failure colour, 30 high.
class DeleteCapsule : public HoverButton {
    Q_OBJECT

public:
    explicit DeleteCapsule(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
