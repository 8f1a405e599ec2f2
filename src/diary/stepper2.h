#pragma once

#include <QWidget>

class QHBoxLayout;

namespace wexa {

class IconButton;

// The diary's pair of week arrows, back and forward.
class Stepper2 : public QWidget {
    Q_OBJECT

public:
    explicit Stepper2(QWidget* parent = nullptr);

    IconButton* backArrow() const { return m_back; }
    IconButton* forwardArrow() const { return m_forward; }

Q_SIGNALS:
    void back();
    void forward();

private:
    IconButton* m_back;
    IconButton* m_forward;
};

} // namespace wexa
