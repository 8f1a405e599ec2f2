#pragma once

#include "ui/dock_room.h"
#include "ui/hover_button.h"

namespace wexa {

// The dock's launcher: a gold circle 52 pixels across with a soft gold glow,
// showing the wordmark's "w" while the dock is closed and a cross while it is
// open. The widget leaves room around the circle for the glow; only the
// circle takes clicks. Its text, "Ask Wexa", is its help.
class DockButton : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kDiameter = 52;
    static constexpr int kMargin = 20; // room for the glow on every side
    static_assert(kMargin + kDiameter + 16 <= DockRoom::kHeight, "scrolled ends clear the circle");
    static_assert(kMargin + kDiameter + 16 <= DockRoom::kWidth, "rows along the bottom clear the circle");

    explicit DockButton(QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    QRect circle() const;

    QSize sizeHint() const override { return { kDiameter + 2 * kMargin, kDiameter + 2 * kMargin }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    bool m_open = false;
};

} // namespace wexa
