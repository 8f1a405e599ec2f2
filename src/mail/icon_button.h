#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A small square button that shows only a theme icon, centred, with no
// bezel: secondary at rest, ivory while the pointer is over it (or while
// lit is set by whoever holds it). Its help text is its accessible name; its
// focus ring shows only for focus that came from the keyboard.
class IconButton : public HoverButton {
    Q_OBJECT

public:
    IconButton(const QString& icon, int iconSide, int side, const QString& help, QWidget* parent = nullptr);

    void setLit(bool lit);
    QColor iconColor() const;

    QSize sizeHint() const override { return { m_side, m_side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    QString m_icon;
    int m_iconSide;
    int m_side;
    bool m_lit = false;
};

} // namespace wexa
