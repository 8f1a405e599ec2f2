#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A section's row in the settings list: its title, bright gold and semibold
// on a faint gold rounded fill while it is the chosen section.
class SettingsSidebarRow : public HoverButton {
    Q_OBJECT

public:
    SettingsSidebarRow(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 80, 32 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }
};

} // namespace wexa
