#pragma once

#include <QComboBox>

namespace wexa {

// A drop-down drawn in the theme rather than as the platform's stock one: a
// dark rounded field with a light border, ivory text and a chevron, and a
// dark list with the gold selection.
class ThemeComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ThemeComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
