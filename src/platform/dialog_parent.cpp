/*
 * Finds a visible ordinary window or dialog and makes it the transient parent of a new dialog,
 * linking the native windows and leaving widget ownership alone.
 */
#include "platform/dialog_parent.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace wexa {

namespace {

bool ownsDialogs(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

QWidget* DialogParent::window()
{
    // An active popup or tool window fails the test, and the search moves on to the other
    // top-level widgets.
    if (QWidget* active = QApplication::activeWindow(); active && ownsDialogs(active))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (ownsDialogs(window))
            return window;
    }
    return nullptr;
}

void DialogParent::give(QWidget* dialog)
{
    QWidget* owner = window();
    if (!owner || owner == dialog)
        return;
    // The native windows exist once made; the dialog's is made here.
    dialog->winId();
    owner->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

} // namespace wexa
