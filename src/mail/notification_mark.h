#pragma once

#include <QWidget>

namespace wexa {

struct WexaNotification;

// The round mark at the head of a notification card, 26 pixels across: the
// assistant's letter "w" on gold for the assistant's own notifications,
// otherwise the icon of the kind (a bill, a meeting, a reply, or mail).
class NotificationMark : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 26;

    explicit NotificationMark(const WexaNotification& item, QWidget* parent = nullptr);

    // "banknote", "calendar", "reply" or "envelope"; empty for the letter.
    QString icon() const { return m_icon; }
    static QString iconFor(const WexaNotification& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};

} // namespace wexa
