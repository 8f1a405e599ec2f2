#pragma once

#include <QComboBox>
#include <QMargins>

namespace wexa {

// A drop-down drawn in the theme rather than as the platform's stock one: a
// dark rounded field with a light border (gold while hovered or focused),
// ivory text and a chevron, and a dark list with the gold selection. The look
// gives its sizes.
class ThemeComboBox : public QComboBox {
    Q_OBJECT

public:
    struct Look {
        qreal fontSize = 12.5;
        int radius = 8;
        QMargins padding { 10, 4, 26, 4 };
        int minimumTextHeight = 20; // 0: none
        // From the chevron's right edge to the field's.
        int chevronInset = 10;
    };

    explicit ThemeComboBox(QWidget* parent = nullptr);
    ThemeComboBox(const Look& look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace wexa
