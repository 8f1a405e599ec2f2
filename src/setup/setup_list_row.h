#pragma once

#include <QWidget>

#include <functional>

namespace wexa {

class ElidedLabel;
class TextButton;

// One granted folder or declared tool: its icon, its title over its detail
// (one line, shortened in the middle), and "Take back", which turns the
// failure colour while the pointer is over the row.
class SetupListRow : public QWidget {
    Q_OBJECT

public:
    SetupListRow(const QString& icon, const QString& title, const QString& detail,
        std::function<void()> remove, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString detail() const;
    TextButton* takeBack() const { return m_takeBack; }
    bool isHovering() const { return m_hovering; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    QString m_icon;
    QString m_title;
    ElidedLabel* m_detail;
    TextButton* m_takeBack;
    bool m_hovering = false;
};

} // namespace wexa
