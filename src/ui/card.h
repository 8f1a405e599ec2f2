#pragma once

#include "ui/card_look.h"

#include <QWidget>

class QVBoxLayout;

namespace wexa {

// A widget drawn as a card (see CardLook). Made with a padding, it holds its
// content in a column padded that much on every side.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(const CardLook& look, QWidget* parent = nullptr);
    Card(const CardLook& look, int padding, int spacing, QWidget* parent = nullptr);

    // The content column; null for a card made without a padding.
    QVBoxLayout* column() const { return m_column; }

    const CardLook& look() const { return m_look; }
    void setLook(const CardLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardLook m_look;
    QVBoxLayout* m_column = nullptr;
};

} // namespace wexa
