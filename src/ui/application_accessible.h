#pragma once

#include <QAccessibleObject>

class QWidget;

namespace wexa {

// What a screen reader is told about the application: its windows, as Qt
// tells them, and the popup windows that stand alone (the tray icon's
// popover) while they show. Qt leaves every popup out of the application's
// windows, a menu's as much as one with nothing above it to reach it from,
// so a popover with no window of its own would be missing from the tree.
class ApplicationAccessible : public QAccessibleApplication {
public:
    // Makes the application answer with this interface. Before anything
    // asks about the application (its interface is kept once made); calling
    // it again does nothing.
    static void install();

    // Lists popup among the application's windows while it shows.
    static void listPopup(QWidget* popup);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    static QList<QWidget*> listedPopups();
};

} // namespace wexa
