#include "setup/settings_row_accessible.h"

#include "setup/settings_sidebar_row.h"

#include <utility>

namespace wexa {

namespace {

QAccessibleInterface* settingsRowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(SettingsSidebarRow::staticMetaObject.className()))
        return nullptr;
    auto* row = qobject_cast<SettingsSidebarRow*>(object);
    return row ? new SettingsRowAccessible(row) : nullptr;
}

} // namespace

SettingsRowAccessible::SettingsRowAccessible(SettingsSidebarRow* row)
    : QAccessibleWidget(row, QAccessible::PageTab)
{
}

void SettingsRowAccessible::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&settingsRowFactory);
}

SettingsSidebarRow* SettingsRowAccessible::row() const { return static_cast<SettingsSidebarRow*>(widget()); }

QString SettingsRowAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return row()->title();
    return QAccessibleWidget::text(t);
}

QAccessible::State SettingsRowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = row()->isChecked();
    return state;
}

QStringList SettingsRowAccessible::actionNames() const
{
    QStringList names;
    if (row()->isEnabled())
        names << QAccessibleActionInterface::pressAction();
    return names + QAccessibleWidget::actionNames();
}

void SettingsRowAccessible::doAction(const QString& actionName)
{
    if (actionName == QAccessibleActionInterface::pressAction()) {
        if (row()->isEnabled())
            row()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList SettingsRowAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == QAccessibleActionInterface::pressAction())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace wexa
