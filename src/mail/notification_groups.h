#pragma once

#include "client/wexa_notification.h"

#include <QList>
#include <QString>

namespace wexa {

// What the notifications list derives from its notifications on every change.
class NotificationGroups {
public:
    struct Group {
        QString name; // empty: the notifications without a group, shown without a heading
        QList<WexaNotification> items;
    };

    // The notifications that are not dismissed, in order.
    static QList<WexaNotification> live(const QList<WexaNotification>& items);
    // "All caught up", "<n> here — nothing new", "<n> here · <u> new" or "<u> waiting".
    static QString headline(const QList<WexaNotification>& items);
    // The live notifications by group: Money, Meetings, Requests and Other
    // first, then every other name (the empty one included) in plain text
    // order; inside a group, in list order.
    static QList<Group> grouped(const QList<WexaNotification>& items);
    static bool isUnread(const WexaNotification& item);
};

} // namespace wexa
