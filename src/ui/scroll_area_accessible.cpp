#include "ui/scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <utility>

namespace wexa {

namespace {

QAccessibleInterface* scrollAreaFactory(const QString& className, QObject* object)
{
    // Qt's own class names only: the interfaces of Qt's subclasses (text
    // edits, item views) stay theirs, found under their own names first.
    if (className != QLatin1String("QAbstractScrollArea") && className != QLatin1String("QScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new ScrollAreaAccessible(area) : nullptr;
}

} // namespace

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area)
    : QAccessibleWidget(area, QAccessible::Client)
{
}

void ScrollAreaAccessible::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    // Factories installed later are asked first, before Qt's own.
    QAccessible::installFactory(&scrollAreaFactory);
}

QAbstractScrollArea* ScrollAreaAccessible::area() const
{
    return static_cast<QAbstractScrollArea*>(widget());
}

QWidgetList ScrollAreaAccessible::children() const
{
    QWidgetList children;
    const QAbstractScrollArea* scrollArea = area();
    if (!scrollArea)
        return children;
    if (QWidget* viewport = scrollArea->viewport())
        children.append(viewport);
    // A scroll bar lives in a container of its own, which holds any widgets
    // added beside it too.
    for (const QScrollBar* bar : { scrollArea->horizontalScrollBar(), scrollArea->verticalScrollBar() }) {
        if (bar && bar->isVisible() && bar->parentWidget())
            children.append(bar->parentWidget());
    }
    if (QWidget* corner = scrollArea->cornerWidget(); corner && corner->isVisible())
        children.append(corner);
    return children;
}

int ScrollAreaAccessible::childCount() const { return int(children().size()); }

QAccessibleInterface* ScrollAreaAccessible::child(int index) const
{
    const QWidgetList list = children();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                             : nullptr;
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(children().indexOf(static_cast<QWidget*>(child->object())));
}

} // namespace wexa
