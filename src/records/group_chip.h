#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A group chip of the contacts list: a capsule with the group's name, gold
// while it is the chosen group.
class GroupChip : public HoverButton {
    Q_OBJECT

public:
    explicit GroupChip(const QString& name, bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    // Turns the chip on or off; its width follows its text's weight.
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
};

} // namespace wexa
