/*
 * Takes matching notifications out of a list and can later put them back among whatever the list
 * holds by then. take records each one's index and the id that followed it; restore looks for that
 * follower first and falls back on the index.
 */
#include "mail/notification_removal.h"

#include <algorithm>

namespace wexa {

namespace {

qsizetype indexOf(const QList<WexaNotification>& items, const QString& id)
{
    const auto found = std::find_if(
        items.begin(), items.end(), [&](const WexaNotification& item) { return item.id == id; });
    return found == items.end() ? -1 : found - items.begin();
}

} // namespace

NotificationRemoval NotificationRemoval::take(
    QList<WexaNotification>& items, const std::function<bool(const WexaNotification&)>& matches)
{
    NotificationRemoval removal;
    QList<WexaNotification> kept;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const WexaNotification& item = items.at(index);
        if (!matches(item)) {
            kept.append(item);
            continue;
        }
        const std::optional<QString> next
            = index + 1 < items.size() ? std::optional(items.at(index + 1).id) : std::nullopt;
        // The index and follower are those of the untouched list, since items is replaced only
        // after the loop.
        removal.m_removed.append(Removed { item, index, next });
    }
    items = std::move(kept);
    return removal;
}

void NotificationRemoval::restore(QList<WexaNotification>& items) const
{
    // Back to front, so that each one's follower (kept, or removed with it
    // and already back) is in place when it is inserted.
    for (auto removed = m_removed.rbegin(); removed != m_removed.rend(); ++removed) {
        if (indexOf(items, removed->item.id) >= 0)
            continue;
        // With B and C taken from A B C D, C goes back before D, then B before C.
        qsizetype at = removed->nextId ? indexOf(items, *removed->nextId) : -1;
        if (at < 0)
            at = std::min(removed->index, items.size());
        items.insert(at, removed->item);
    }
}

} // namespace wexa
