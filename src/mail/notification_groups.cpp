/*
 * Turns the flat list of notifications into the headline and the lines the list shows. Dismissed
 * ones are dropped first, then grouped gathers the rest by name and sorts the groups, and rows
 * flattens them into headings and items with a key for each. Nothing is kept between calls, so the
 * same input gives the same result.
 */
#include "mail/notification_groups.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace wexa {

namespace {

int rank(const QString& name)
{
    static const QStringList fixed { QStringLiteral("Money"), QStringLiteral("Meetings"),
        QStringLiteral("Requests"), QStringLiteral("Other") };
    const qsizetype index = fixed.indexOf(name);
    // Names outside the fixed four share rank 4 and are then ordered by their text.
    return index < 0 ? int(fixed.size()) : int(index);
}

bool isDismissed(const WexaNotification& item) { return item.status == QLatin1String("dismissed"); }

} // namespace

bool NotificationGroups::isUnread(const WexaNotification& item)
{
    return item.status == QLatin1String("unread");
}

QList<WexaNotification> NotificationGroups::live(const QList<WexaNotification>& items)
{
    QList<WexaNotification> shown;
    for (const WexaNotification& item : items) {
        if (!isDismissed(item))
            shown.append(item);
    }
    return shown;
}

QString NotificationGroups::headline(const QList<WexaNotification>& items)
{
    const QList<WexaNotification> shown = live(items);
    const auto n = shown.size();
    const auto u = std::count_if(shown.begin(), shown.end(), isUnread);
    // The order of the tests matters: an empty list also has no unread. Five live with two unread
    // read as "5 here", "2 new"; three live, all unread, read as "3 waiting".
    if (n == 0)
        return QStringLiteral("All caught up");
    if (u == 0)
        return QStringLiteral("%1 here \u2014 nothing new").arg(n);
    if (u < n)
        return QStringLiteral("%1 here \u00b7 %2 new").arg(n).arg(u);
    return QStringLiteral("%1 waiting").arg(u);
}

QList<NotificationGroups::Group> NotificationGroups::grouped(const QList<WexaNotification>& items)
{
    QList<Group> groups;
    QHash<QString, qsizetype> places; // a group's name to its place in groups
    for (const WexaNotification& item : items) {
        if (isDismissed(item))
            continue;
        const QString key = item.group.value_or(QString());
        // A known name adds to its group; a new one is appended and its place noted, so one pass
        // is enough and items keep their list order.
        if (const auto place = places.constFind(key); place != places.cend()) {
            groups[*place].items.append(item);
        } else {
            places.insert(key, groups.size());
            groups.append(Group { key, { item } });
        }
    }
    // QString's operator< compares UTF-16 units, which orders some scalars
    // above the BMP differently from Unicode scalar order; compare code
    // points, worked out once per group rather than once per comparison.
    struct Key {
        int rank;
        QList<uint> points;
        qsizetype place;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(groups.size()));
    for (qsizetype place = 0; place < groups.size(); ++place)
        keys.push_back({ rank(groups[place].name), groups[place].name.toUcs4(), place });
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        // The empty name has no code points, so it comes straight after the fixed groups: Money,
        // Other, the empty name, Travel.
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return std::lexicographical_compare(
            a.points.begin(), a.points.end(), b.points.begin(), b.points.end());
    });
    QList<Group> sorted;
    sorted.reserve(groups.size());
    for (const Key& key : keys)
        sorted.append(std::move(groups[key.place]));
    return sorted;
}

QList<NotificationGroups::Row> NotificationGroups::rows(const QList<WexaNotification>& items)
{
    QList<Row> lines;
    lines.reserve(items.size());
    for (Group& group : grouped(items)) {
        // The prefixes keep headings and notifications apart: a group named 42 has the key h42, a
        // notification with that id n42. The key uses the name as it came, so Travel and travel
        // stay two lines though both read TRAVEL.
        if (!group.name.isEmpty())
            lines.append({ QLatin1Char('h') + group.name, group.name.toUpper(), std::nullopt });
        for (WexaNotification& item : group.items)
            lines.append({ key(item.id), {}, std::move(item) });
    }
    return lines;
}

} // namespace wexa
