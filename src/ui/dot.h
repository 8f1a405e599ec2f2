#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace wexa {

// Paints a filled circle in a colour, smoothed, filling `circle`.
void paintDot(QPainter& painter, const QRectF& circle, const QColor& color);

// A filled circle standing on its own: a state mark or a bullet. The circle is
// centred across the widget's width; a drop lowers it inside a taller widget,
// so a bullet lines up with the first line of the text beside it.
class Dot : public QWidget {
    Q_OBJECT

public:
    Dot(qreal diameter, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Lowers the circle by `drop` pixels; the widget grows by as much.
    void setDrop(int drop);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitSize();

    qreal m_diameter;
    QColor m_color;
    int m_drop = 0;
};

} // namespace wexa
