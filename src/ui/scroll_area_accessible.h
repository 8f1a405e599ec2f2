#pragma once

#include <QAccessibleWidget>

class QAbstractScrollArea;

namespace wexa {

// What a screen reader is told about a scroll area: its viewport, its scroll
// bars while they show and its corner widget, as Qt tells it, except that a
// child asked for by an index the area no longer has is none.
//
// A scroll area's children change whenever a scroll bar shows or hides: as
// its content grows or shrinks, and when the page holding it is hidden. A
// screen reader walks a tree it has read before, asking for children by the
// indices it counted then, and Qt's own interface for scroll areas reads past
// the end of its list for such an index, handing the rest of the
// accessibility layer an address that is no object at all.
class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area);

    // Makes every scroll area of the application answer with this
    // interface. Once QApplication exists; calling it again does nothing.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QAbstractScrollArea* area() const;
    QWidgetList children() const;
};

} // namespace wexa
