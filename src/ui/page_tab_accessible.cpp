/*
 * Answers accessibility queries for a row from title() and isChosen(), which subclasses supply,
 * and leaves the rest to QAccessibleWidget. A press goes through the button's click(), so it takes
 * the same path as the mouse.
 */
#include "ui/page_tab_accessible.h"

#include <QAbstractButton>

namespace wexa {

PageTabAccessible::PageTabAccessible(QAbstractButton* row)
    : QAccessibleWidget(row, QAccessible::PageTab)
{
}

QAbstractButton* PageTabAccessible::row() const { return static_cast<QAbstractButton*>(widget()); }

QString PageTabAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return title();
    return QAccessibleWidget::text(t);
}

QAccessible::State PageTabAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Set on top of the base state, so that focus, disabled and the like are kept.
    state.selectable = true;
    state.selected = isChosen();
    return state;
}

QStringList PageTabAccessible::actionNames() const
{
    QStringList names;
    // A disabled row offers no press, and doAction() checks again because the row may be disabled
    // after the names were read.
    if (row()->isEnabled())
        names << QAccessibleActionInterface::pressAction();
    return names + QAccessibleWidget::actionNames();
}

void PageTabAccessible::doAction(const QString& actionName)
{
    if (actionName == QAccessibleActionInterface::pressAction()) {
        if (row()->isEnabled())
            row()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList PageTabAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == QAccessibleActionInterface::pressAction())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace wexa
