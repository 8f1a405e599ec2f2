#pragma once

#include <QFrame>

class QVBoxLayout;

namespace wexa {

// One card of the "This computer" panel: its content padded 18 on the
// theme's card fill, in a rounded rectangle outlined in the border colour.
class SetupCard : public QFrame {
    Q_OBJECT

public:
    explicit SetupCard(QWidget* parent = nullptr);

    // The column the card's content goes in, 12 apart.
    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

} // namespace wexa
