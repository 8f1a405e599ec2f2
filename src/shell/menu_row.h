#pragma once

#include "ui/keyboard_focus.h"

#include <QAbstractButton>

namespace wexa {

// One command of the tray popover: icon, title and an optional shortcut.
class MenuRow : public QAbstractButton {
    Q_OBJECT

public:
    MenuRow(
        const QString& title, const QString& icon, const QString& shortcut = {}, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    QString iconName() const { return m_icon; }
    QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut);
    bool isHovering() const { return m_hovering; }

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
    QString m_icon;
    QString m_shortcut;
    bool m_hovering = false;
};

} // namespace wexa
