#pragma once

#include <QColor>
#include <QWidget>

namespace wexa {

// A plain container drawn as a rounded rectangle with a fill and a 1-pixel
// outline: the cards, field boxes and rows of the mail set-up and settings.
class RoundedBox : public QWidget {
    Q_OBJECT

public:
    RoundedBox(QColor fill, QColor stroke, qreal radius, QWidget* parent = nullptr);

    void setColors(QColor fill, QColor stroke);
    QColor fill() const { return m_fill; }
    QColor stroke() const { return m_stroke; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_stroke;
    qreal m_radius;
};

// A colour at an opacity.
QColor withAlpha(QColor color, qreal alpha);

} // namespace wexa
