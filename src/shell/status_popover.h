#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace wexa {

// The tray icon's popover: a frameless popup of a fixed size, its content's
// height, that closes on Escape and when the user clicks elsewhere, shown at
// the icon. A screen reader finds it among the application's windows. Where the
// desktop makes it a window of its own (a Wayland popup needs a parent
// window, and the tray gives none), its fixed size keeps a tiling window
// manager from tiling it, and it closes when another window takes the focus.
class StatusPopover : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of content.
    explicit StatusPopover(QWidget* content, QWidget* parent = nullptr);

    // Shows the popover at anchor (the icon, global coordinates), or closes it.
    // While it shows it stays at that icon as its content grows or shrinks:
    // above an icon at the bottom of the screen it grows upwards.
    void toggle(const QRect& anchor);
    void showAt(const QRect& anchor);

    // Where a popover of size goes for an icon at anchor: below it, centred,
    // unless the screen ends there (a panel at the bottom), then above; never
    // outside area. An empty anchor stands for the pointer's position.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();

    QWidget* m_content;
    // The icon it was shown at, and the screen's available area there.
    QRect m_icon;
    QRect m_area;
    // A click on the icon while the popover is open first closes it as a
    // click outside; the icon's own click that follows must not reopen it.
    QElapsedTimer m_hidden;
    bool m_wasActive = false;
};

} // namespace wexa
