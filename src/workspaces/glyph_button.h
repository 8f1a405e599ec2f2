#pragma once

#include "ui/hover_button.h"

#include <QColor>

namespace wexa {

// A small painted button that shows one of the application's icons,
// optionally on a rounded square, with a faint fill and the bright accent
// while hovered (or checked). Its text, the accessible name, is its tool tip.
class GlyphButton : public HoverButton {
    Q_OBJECT

public:
    struct Look {
        QSize size { 26, 24 };
        int iconSide = 12;
        QColor icon; // at rest; the bright accent while hovered or checked
        QColor rest = Qt::transparent; // the square's fill at rest
        qreal radius = 6;
        // Also shown as text beside the icon (the back button).
        bool showText = false;
    };

    GlyphButton(const QString& icon, const QString& name, const Look& look, QWidget* parent = nullptr);

    QString iconName() const { return m_icon; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    Look m_look;
};

} // namespace wexa
