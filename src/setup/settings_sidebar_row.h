#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A section's row in the settings list: its title, bright gold and semibold
// on a faint gold rounded fill while it is the chosen section. Its title is
// shown and read as written ("&" is no shortcut mark here), and a screen
// reader's press chooses it as a click does (SettingsRowAccessible).
class SettingsSidebarRow : public HoverButton {
    Q_OBJECT

public:
    SettingsSidebarRow(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 80, 32 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    QString m_title;
};

} // namespace wexa
