#pragma once

#include "ui/surface.h"

#include "ui/keyboard_focus.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace wexa {

// One section in the main window's sidebar: icon, title and, for the
// notifications, the unread badge. A screen reader hears it as a page tab,
// selected while its section is shown (SidebarRowAccessible).
class SidebarRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit SidebarRow(Surface item, QWidget* parent = nullptr);

    Surface item() const { return m_item; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // A count below 1 shows no badge.
    void setBadge(int count);
    int badge() const { return m_badge; }
    // The badge's text, empty when none shows.
    QString badgeText() const;

    QSize sizeHint() const override;
    // Whether it has focus that came from the keyboard, which alone shows.
    bool showsFocusRing() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KeyboardFocus m_keyboard;
    Surface m_item;
    bool m_selected = false;
    int m_badge = 0;
    qreal m_hover = 0; // 0 at rest, 1 hovered; animated
    QVariantAnimation* m_hoverAnimation;
};

} // namespace wexa
