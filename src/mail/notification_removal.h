#pragma once

#include "client/wexa_notification.h"

#include <QList>

#include <functional>
#include <optional>

namespace wexa {

// Notifications taken out of a list ahead of the service's answer, with what
// it takes to put just them back: their place, and the one that followed.
class NotificationRemoval {
public:
    // Removes every notification that matches and remembers each.
    static NotificationRemoval take(
        QList<WexaNotification>& items, const std::function<bool(const WexaNotification&)>& matches);

    bool isEmpty() const { return m_removed.isEmpty(); }
    // Puts back, in their places, those that are not in the list again; the
    // others in the list stay as they are now.
    void restore(QList<WexaNotification>& items) const;

private:
    struct Removed {
        WexaNotification item;
        qsizetype index;
        std::optional<QString> nextId; // the one that followed it
    };
    QList<Removed> m_removed;
};

} // namespace wexa
