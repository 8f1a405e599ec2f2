#pragma once

#include <QWidget>

class QVariantAnimation;

namespace wexa {

// The busy indicator: a gold arc that turns once every 0.85 seconds while it
// is on screen. onGold draws it in dark shades for a gold button.
class GoldSpinner : public QWidget {
    Q_OBJECT

public:
    GoldSpinner(int size, qreal thickness, bool onGold, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    qreal m_thickness;
    bool m_onGold;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace wexa
