#pragma once

// Finds what a laid-out window cuts: a widget given less than its minimum
// size, a word-wrapped label shorter than its text needs at its width, a
// widget that reaches out of its parent. What a scroll area holds is judged
// at the size it is laid out at, not by what shows through its viewport.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace wexa::test {

// A name that finds the widget in a failure message.
inline QString describe(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        name += QStringLiteral(" \"") + label->text().left(40) + QLatin1Char('"');
    else if (!widget->accessibleName().isEmpty())
        name += QStringLiteral(" [") + widget->accessibleName() + QLatin1Char(']');
    return name;
}

// The smallest size a layout may give the widget, as Qt's layouts work it
// out: an explicit minimum wins, a size policy that ignores hints has none.
inline QSize smallestSize(const QWidget* widget)
{
    const QSize hint = widget->minimumSizeHint();
    const QSize explicitMinimum = widget->minimumSize();
    const QSizePolicy policy = widget->sizePolicy();
    int width = policy.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width();
    int height = policy.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height();
    if (explicitMinimum.width() > 0)
        width = explicitMinimum.width();
    if (explicitMinimum.height() > 0)
        height = explicitMinimum.height();
    return { width, height };
}

// Whether the widget is a scroll area's own part (its viewport, its bars):
// those follow the area, not a layout.
inline bool isScrollAreaPart(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    if (!area && widget->parentWidget())
        area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()->parentWidget());
    return area && (widget == area->viewport() || widget->parentWidget() != area->viewport());
}

// Every fault found among the widgets that show under root.
inline QStringList layoutFaults(const QWidget* root)
{
    QStringList faults;
    const auto check = [&faults, root](const QWidget* widget) {
        if (!widget->isVisibleTo(root) || widget->isWindow())
            return;
        const QSize smallest = smallestSize(widget);
        const QSize size = widget->size();
        if (!isScrollAreaPart(widget)
            && (size.width() < smallest.width() || size.height() < smallest.height()))
            faults.append(QStringLiteral("%1 is %2×%3, less than its minimum %4×%5")
                              .arg(describe(widget))
                              .arg(size.width())
                              .arg(size.height())
                              .arg(smallest.width())
                              .arg(smallest.height()));
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->wordWrap()) {
            const int needed = label->heightForWidth(size.width());
            if (needed > size.height())
                faults.append(QStringLiteral("%1 is %2 high, its text needs %3 at width %4")
                                  .arg(describe(widget))
                                  .arg(size.height())
                                  .arg(needed)
                                  .arg(size.width()));
        }
        const QWidget* parent = widget->parentWidget();
        const bool scrolled = parent && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
            && !isScrollAreaPart(widget);
        if (parent && !scrolled && !parent->rect().contains(widget->geometry()))
            faults.append(QStringLiteral("%1 at %2,%3 %4×%5 reaches out of %6 (%7×%8)")
                              .arg(describe(widget))
                              .arg(widget->x())
                              .arg(widget->y())
                              .arg(size.width())
                              .arg(size.height())
                              .arg(describe(parent))
                              .arg(parent->width())
                              .arg(parent->height()));
    };
    for (const QWidget* widget : root->findChildren<QWidget*>())
        check(widget);
    return faults;
}

// Lets every pending layout pass run, so sizes are final.
inline void settleLayouts()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

} // namespace wexa::test
