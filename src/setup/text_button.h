#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A button that is only its text, in a given font and colour, sized to it;
// brighter while the pointer is over it. The text wraps when the button is
// given less width than it needs.
class TextButton : public HoverButton {
    Q_OBJECT

public:
    TextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace wexa
