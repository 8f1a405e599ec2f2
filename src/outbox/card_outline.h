#pragma once

#include <QColor>
#include <QWidget>

namespace wexa {

// The outline of a card, drawn over everything in it: laid over the whole
// card as its topmost child, so that no line or field that reaches the
// card's edge covers it. Clicks and the pointer go through it.
class CardOutline : public QWidget {
    Q_OBJECT

public:
    CardOutline(qreal radius, QWidget* card);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    QColor m_color;
};

} // namespace wexa
