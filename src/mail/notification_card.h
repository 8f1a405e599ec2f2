#pragma once

#include "client/wexa_notification.h"
#include "ui/hover_button.h"

class QLabel;

namespace wexa {

class BusyDoor;
class GhostButton;
class IconButton;
class NotificationMark;

// One notification of the list: the mark of its kind, its title (with a gold
// dot while it is new), its sender, its detail, the "Done" / "Not yet"
// answers of a notification that asks whether a task was done, and a clear
// button for every other one. The card decides nothing: a click anywhere
// outside its buttons asks to open it, the buttons ask the list to act.
class NotificationCard : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kRadius = 12;

    explicit NotificationCard(WexaNotification item, QWidget* parent = nullptr);

    const WexaNotification& item() const { return m_item; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // The assistant's own notifications (fromWexa, or asking about a task).
    static bool isAssistant(const WexaNotification& item);
    // Openable: an email stands behind it.
    static bool isOpenable(const WexaNotification& item);

    NotificationMark* mark() const { return m_mark; }
    QLabel* senderLine() const { return m_sender; }
    QLabel* detailLine() const { return m_detail; }
    QWidget* newDot() const { return m_dot; }
    BusyDoor* doneButton() const { return m_done; }
    GhostButton* notYetButton() const { return m_notYet; }
    IconButton* clearButton() const { return m_clear; }
    QColor fillColor() const;
    QColor strokeColor() const;

Q_SIGNALS:
    void openRequested();
    void dismissRequested();
    void answered(bool done);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;

private:
    WexaNotification m_item;
    bool m_busy = false;
    NotificationMark* m_mark;
    QLabel* m_sender = nullptr;
    QLabel* m_detail = nullptr;
    QWidget* m_dot = nullptr;
    BusyDoor* m_done = nullptr;
    GhostButton* m_notYet = nullptr;
    IconButton* m_clear = nullptr;
};

} // namespace wexa
