#pragma once

#include "ui/hover_button.h"

namespace wexa {

// An on/off switch that shows a state it is given: a click asks for the
// other state (flipRequested) without changing what it shows, so the switch
// follows the stored setting, not the click.
class ToggleSwitch : public HoverButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString& name, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override { return { 34, 20 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void flipRequested(bool on);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;
};

} // namespace wexa
