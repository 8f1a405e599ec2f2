#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A small button that is only a theme icon (resources/icons), secondary at
// rest and ivory while the pointer is over it; its accessible name says
// what it does.
class SymbolButton : public HoverButton {
    Q_OBJECT

public:
    SymbolButton(const QString& icon, int side, const QString& name, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { m_side + 8, m_side + 8 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    int m_side;
};

} // namespace wexa
