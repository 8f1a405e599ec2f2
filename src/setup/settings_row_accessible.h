#pragma once

#include <QAccessibleWidget>

namespace wexa {

class SettingsSidebarRow;

// What a screen reader is told about a row of the settings list: a page tab
// named by its title as written ("&" and all), selected while its section is
// the chosen one, whose press does what a click does. Qt's own interface
// for a checkable button offers a toggle instead, which checks the row
// without choosing its section.
class SettingsRowAccessible : public QAccessibleWidget {
public:
    explicit SettingsRowAccessible(SettingsSidebarRow* row);

    // Makes every settings row answer with this interface; calling it again
    // does nothing.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    SettingsSidebarRow* row() const;
};

} // namespace wexa
