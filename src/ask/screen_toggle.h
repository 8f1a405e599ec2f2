#pragma once

#include "ui/icon_button.h"

namespace wexa {

// The floating panel's eye: while it is on, the next question carries a
// picture of the screen. Without permission to capture the screen a click
// asks for it and opens the settings instead of switching on. Its text is its
// help, which says which of these it is, and why the last question went
// without a picture when it did.
class ScreenToggle : public IconButton {
    Q_OBJECT

public:
    static constexpr int kSide = 30;

    explicit ScreenToggle(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    QString helpText() const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void refreshHelp();
};

} // namespace wexa
