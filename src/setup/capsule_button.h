#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A small button on a filled capsule, sized to its text and padding: the
// copy buttons and the gold buttons of the first-run pages.
class CapsuleButton : public HoverButton {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor text;
        QColor fill;
        QMargins padding;
        qreal radius = -1; // -1: half the height (a capsule)
        int height = -1; // -1: the text's height and the padding
    };

    CapsuleButton(const QString& text, Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace wexa
