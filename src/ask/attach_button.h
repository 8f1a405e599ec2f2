#pragma once

#include "ui/hover_button.h"

namespace wexa {

// The paperclip beside the composer: a 44-pixel rounded square with a faint
// fill and border. Its text, "Attach a document", is its help.
class AttachButton : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kSide = 44;

    explicit AttachButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { kSide, kSide }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
