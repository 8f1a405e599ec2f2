/*
 * Adds marked popup windows after the windows Qt reports for the application. With two Qt windows
 * and one popup showing, childCount is 3, child(2) is the popup and indexOfChild gives 2 for it.
 * The mark is a property on the widget and the list is gathered anew at each call, so a hidden or
 * destroyed popup drops out without a stored pointer to clear.
 */
#include "ui/application_accessible.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace wexa {

namespace {

const char* const kListed = "wexaListedPopup";

// Null for any other object leaves it to the other factories.
QAccessibleInterface* applicationFactory(const QString&, QObject* object)
{
    return object && object == qApp ? new ApplicationAccessible : nullptr;
}

} // namespace

void ApplicationAccessible::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&applicationFactory);
}

void ApplicationAccessible::listPopup(QWidget* popup) { popup->setProperty(kListed, true); }

QList<QWidget*> ApplicationAccessible::listedPopups()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->property(kListed).toBool())
            shown.append(window);
    }
    return shown;
}

int ApplicationAccessible::childCount() const
{
    return QAccessibleApplication::childCount() + int(listedPopups().size());
}

QAccessibleInterface* ApplicationAccessible::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    if (index < windows)
        return QAccessibleApplication::child(index);
    // A screen reader may ask by an index it counted before: none for one
    // that is no longer there.
    const QList<QWidget*> popups = listedPopups();
    const int popup = index - windows;
    return popup >= 0 && popup < popups.size() ? QAccessible::queryAccessibleInterface(popups.at(popup))
                                               : nullptr;
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Qt's own index wins. A null child has to return here, before its object is asked for.
    const int window = QAccessibleApplication::indexOfChild(child);
    if (window >= 0 || !child)
        return window;
    // An object that is not a widget casts to null, which is never in the list, so it ends as -1.
    const int popup = int(listedPopups().indexOf(qobject_cast<QWidget*>(child->object())));
    return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
}

} // namespace wexa
