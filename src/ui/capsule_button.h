#pragma once

#include "ui/hover_button.h"

#include <QColor>
#include <QFont>
#include <QMargins>

#include <optional>

namespace wexa {

// A text button on a filled or outlined shape: a capsule, or a rectangle with
// rounded corners; optionally with an icon before the text. The look gives
// the sizes and the colours at rest and while the pointer is over it. The
// text is shown as written: an "&" in it never makes a shortcut.
class CapsuleButton : public HoverButton {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        // 0: the look changes at once instead of easing in and out.
        std::chrono::milliseconds hoverDuration { 120 };
        QColor text;
        QColor textHovered; // invalid: the same as at rest (so for fill and stroke)
        QColor fill = Qt::transparent;
        QColor fillHovered;
        QColor stroke = Qt::transparent; // one pixel
        QColor strokeHovered;
        QMargins padding;
        int height = -1; // -1: the text's height and the padding
        qreal radius = -1; // -1: half the height (a capsule)
        // The shape lies half a pixel inside the button.
        bool inset = false;
        // Drawn at this opacity while disabled.
        qreal disabledOpacity = 1;
        // Where the focus ring follows the shape, how far inside the button
        // it lies; none: the shared ring.
        std::optional<qreal> ringInset;
        // Only the shape takes clicks.
        bool hitsShapeOnly = false;
        // An icon in the text's colour, at the left padding, then the text.
        QString icon;
        int iconSide = 0;
        int iconGap = 0;
    };

    CapsuleButton(const QString& text, const Look& look, QWidget* parent = nullptr);

    // Gives the button a new text and the size that goes with it.
    void setTitle(const QString& text);

    QColor textColor() const;
    QColor fillColor() const;
    QColor strokeColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;
    bool hitButton(const QPoint& position) const override;

private:
    qreal hoverAmount() const;
    QPainterPath shape(const QRectF& area) const;

    Look m_look;
};

} // namespace wexa
