#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A plain text button of the "This computer" panel ("Disconnect", "Take
// back", the link to the web application's settings), drawn in one colour.
class SetupTextButton : public HoverButton {
    Q_OBJECT

public:
    SetupTextButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace wexa
