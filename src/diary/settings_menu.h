#pragma once

#include "diary/working_week_rules.h"

#include "ui/theme_combo_box.h"

namespace wexa {

// A menu of one working-week setting. It shows the stored value (nothing
// when the value is not among its entries); choosing an entry asks for it to
// be saved and the menu goes back to the stored value until the reply
// brings the new one. The wheel scrolls the page, never the menu.
class SettingsMenu : public ThemeComboBox {
    Q_OBJECT

public:
    explicit SettingsMenu(const WorkingWeekRules::Menu& menu, QWidget* parent = nullptr);

    const WorkingWeekRules::Menu& menu() const { return m_menu; }
    void setStored(const QJsonValue& value);
    QStringList entryTexts() const;
    // Chooses the entry as the user would.
    void choose(int index);

Q_SIGNALS:
    void chosen(const QJsonValue& value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    WorkingWeekRules::Menu m_menu;
    QJsonValue m_stored;
};

} // namespace wexa
