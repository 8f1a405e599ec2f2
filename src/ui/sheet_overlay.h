#pragma once

#include <QPointer>
#include <QWidget>

namespace wexa {

// A sheet laid over a view inside its window: a dimmed backdrop over the
// whole view (over the area of the stack when the view is one of its pages) that takes every click and wheel
// turn meant for what lies beneath, with the sheet centred on it. The sheet takes the size it asks for (its
// maximum size where it sets one, else its size hint), shrunk to leave kMargin free on every side of a small
// view. The overlay follows the view's size and the sheet's: it shows while the sheet shows, and goes with
// the sheet when the sheet is deleted.
class SheetOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 24;

    // Makes sheet (a dialog or any widget) a child of a new overlay over
    // view and returns the overlay; the sheet's owner still shows, hides and
    // deletes the sheet.
    static SheetOverlay* present(QWidget* sheet, QWidget* view);

    QWidget* sheet() const { return m_sheet; }
    // Where the sheet goes in a view of this size.
    static QRect sheetArea(const QWidget& sheet, const QSize& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    SheetOverlay(QWidget* sheet, QWidget* view, QWidget* host);
    void place();

    void giveFocusBack();

    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_view;
    // What had focus before the sheet showed, and whether the sheet held it
    // as it went.
    QPointer<QWidget> m_focusBefore;
    bool m_sheetHadFocus = false;
};

} // namespace wexa
