#pragma once

#include "client/wexa_item.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace wexa {

// One open item of a list card: the tick-off button, the title, "due <due>"
// when it has one and, on the bills list, the amount. It is dragged by its
// id and takes dropped text: the first string is reported with droppedOn.
class ItemRow : public QWidget {
    Q_OBJECT

public:
    ItemRow(const WexaItem& item, bool isBills, QWidget* parent = nullptr);

    const WexaItem& item() const { return m_item; }
    QAbstractButton* tickButton() const { return m_tick; }
    QString dueText() const; // empty when none shows
    QString moneyText() const; // empty when none shows
    bool isHovering() const { return m_hovering; }

Q_SIGNALS:
    void tick();
    void droppedOn(const QString& dragged);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovering(bool hovering);

    WexaItem m_item;
    QAbstractButton* m_tick;
    QLabel* m_due = nullptr;
    QLabel* m_money = nullptr;
    QPoint m_pressedAt;
    bool m_hovering = false;
};

} // namespace wexa
