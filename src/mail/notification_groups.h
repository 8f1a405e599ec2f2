#pragma once

#include "client/wexa_notification.h"

#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// What the notifications list derives from its notifications on every change.
class NotificationGroups {
public:
    struct Group {
        QString name; // empty: the notifications without a group, shown without a heading
        QList<WexaNotification> items;
    };

    // One line of the list as shown: a group's heading or a notification.
    struct Row {
        QString key; // unique in the list
        QString heading; // a heading's text, upper case
        std::optional<WexaNotification> item;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // The notifications that are not dismissed, in order.
    static QList<WexaNotification> live(const QList<WexaNotification>& items);
    // "All caught up", "<n> here — nothing new", "<n> here · <u> new" or "<u> waiting".
    static QString headline(const QList<WexaNotification>& items);
    // The live notifications by group: Money, Meetings, Requests and Other
    // first, then every other name (the empty one included) in plain text
    // order; inside a group, in list order.
    static QList<Group> grouped(const QList<WexaNotification>& items);
    // The grouped notifications as lines, each group after its heading (the
    // empty name has none).
    static QList<Row> rows(const QList<WexaNotification>& items);
    static QString key(const QString& notificationId) { return QLatin1Char('n') + notificationId; }
    static bool isUnread(const WexaNotification& item);
};

} // namespace wexa
