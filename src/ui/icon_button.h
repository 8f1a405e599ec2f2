#pragma once

#include "ui/hover_button.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace wexa {

// A button that shows one of the theme's icons (resources/icons), centred on
// an optional rounded square, or at its left with its name beside it. Its
// name is its text, accessible name and tool tip. The look says the sizes
// and the colours at rest and while hovered; a lit or checked button shows
// its hovered look unless the look has one of its own for checked.
class IconButton : public HoverButton {
    Q_OBJECT

public:
    struct Checked {
        QString icon; // empty: the same icon
        QColor color;
        QColor fill;
    };

    struct Look {
        QSize size { 24, 24 }; // the width is ignored with showText
        int iconSide = 12;
        // 0: the look changes at once instead of easing in and out.
        std::chrono::milliseconds hoverDuration { 120 };
        QColor icon; // at rest
        QColor iconHovered; // invalid: the same as at rest
        QColor fill = Qt::transparent; // the square at rest
        QColor fillHovered = Qt::transparent; // laid over it, fading in
        // A one-pixel outline; the square then lies half a pixel inside.
        QColor border = Qt::transparent;
        qreal radius = 6;
        // The focus ring's corner radius; negative: the shared ring.
        qreal focusRadius = -1;
        // The name in font beside the icon, with no square.
        bool showText = false;
        QFont font;
        std::optional<Checked> checked;
    };

    IconButton(const QString& icon, const QString& name, const Look& look, QWidget* parent = nullptr);

    QString iconName() const { return m_icon; }
    // Gives the button a new name (text, accessible name and tool tip).
    void setName(const QString& name);
    // Shows the hovered look while set, whatever the pointer does.
    void setLit(bool lit);
    // The icon's colour as drawn now.
    QColor iconColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    qreal litAmount() const;
    bool showsChecked() const { return isChecked() && m_look.checked.has_value(); }

    QString m_icon;
    Look m_look;
    bool m_lit = false;
};

} // namespace wexa
