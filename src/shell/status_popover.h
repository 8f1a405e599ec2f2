#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace wexa {

// The tray icon's popover: a frameless popup that closes when the user
// clicks elsewhere, shown at the icon.
class StatusPopover : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of content.
    explicit StatusPopover(QWidget* content, QWidget* parent = nullptr);

    // Shows the popover at anchor (the icon, global coordinates), or closes it.
    void toggle(const QRect& anchor);
    void showAt(const QRect& anchor);

    // Where a popover of size goes for an icon at anchor: below it, centred,
    // unless the screen ends there (a panel at the bottom), then above; never
    // outside area. An empty anchor stands for the pointer's position.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content;
    // A click on the icon while the popover is open first closes it as a
    // click outside; the icon's own click that follows must not reopen it.
    QElapsedTimer m_hidden;
};

} // namespace wexa
