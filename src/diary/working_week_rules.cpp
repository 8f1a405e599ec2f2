/*
 * Holds the fixed tables and the conversions between settings, menu entries and JSON, with no
 * state beyond constants built on first use. A menu's key links the parts: menus() defines it,
 * stored() reads the matching setting, entryIndex() finds the entry for that value, and
 * settingBody() sends the key with the chosen value. Day edits go through daysBody() instead,
 * which writes the whole list.
 */
#include "diary/working_week_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace wexa::WorkingWeekRules {

namespace {

// The value stays a JSON number and the suffix goes into the text alone: 15 with " minutes" gives
// the value 15 and the text "15 minutes".
QList<MenuEntry> numbers(std::initializer_list<int> values, const QString& suffix)
{
    QList<MenuEntry> entries;
    for (int value : values)
        entries.append({ value, QString::number(value) + suffix });
    return entries;
}

// Lets zero have words of its own, such as "None" in place of "0 minutes".
QList<MenuEntry> withFirst(MenuEntry first, QList<MenuEntry> rest)
{
    rest.prepend(std::move(first));
    return rest;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<Menu>& menus()
{
    static const QList<Menu> all {
        { QStringLiteral("Length"), QStringLiteral("durationMins"),
            numbers({ 15, 20, 30, 45, 60, 90 }, QStringLiteral(" minutes")) },
        { QStringLiteral("Buffer between meetings"), QStringLiteral("bufferMins"),
            withFirst(
                { 0, QStringLiteral("None") }, numbers({ 5, 10, 15, 30 }, QStringLiteral(" minutes"))) },
        { QStringLiteral("Shortest notice"), QStringLiteral("minNoticeHours"),
            withFirst({ 0, QStringLiteral("Any time") },
                numbers({ 1, 2, 4, 12, 24, 48 }, QStringLiteral(" hours"))) },
        { QStringLiteral("Most in one day"), QStringLiteral("maxPerDay"),
            numbers({ 1, 2, 3, 4, 5, 6, 8, 10 }, QString()) },
        { QStringLiteral("How far ahead"), QStringLiteral("horizonDays"),
            numbers({ 7, 14, 21, 30, 60 }, QStringLiteral(" days")) },
        { QStringLiteral("Where"), QStringLiteral("location"),
            { { QStringLiteral("online"), QStringLiteral("Google Meet") },
                { QStringLiteral("phone"), QStringLiteral("Phone") },
                { QStringLiteral("in_person"), QStringLiteral("In person") } } },
    };
    return all;
}

QJsonValue stored(const BookingConfig& config, const QString& key)
{
    if (key == QLatin1String("durationMins"))
        return config.durationMins;
    if (key == QLatin1String("bufferMins"))
        return config.bufferMins;
    if (key == QLatin1String("minNoticeHours"))
        return config.minNoticeHours;
    if (key == QLatin1String("maxPerDay"))
        return config.maxPerDay;
    if (key == QLatin1String("horizonDays"))
        return config.horizonDays;
    if (key == QLatin1String("location"))
        return config.location;
    // An unknown key gives a JSON null, which equals no entry, as the entries hold numbers and
    // strings.
    return {};
}

// The comparison includes the JSON type, so the number 30 doesn't match a string "30". A stored
// length of 25 has no entry and gives nullopt.
std::optional<qsizetype> entryIndex(const Menu& menu, const QJsonValue& value)
{
    for (qsizetype i = 0; i < menu.entries.size(); ++i) {
        if (menu.entries[i].value == value)
            return i;
    }
    return std::nullopt;
}

QString dayName(int index)
{
    static const QStringList names { QStringLiteral("Sunday"), QStringLiteral("Monday"),
        QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
        QStringLiteral("Friday"), QStringLiteral("Saturday") };
    if (index >= 0 && index < names.size())
        return names[index];
    return QStringLiteral("Day %1").arg(index + 1);
}

QString detailLabel(const QString& location)
{
    if (location == QLatin1String("in_person"))
        return QStringLiteral("Address");
    if (location == QLatin1String("phone"))
        return QStringLiteral("Number to call");
    return QStringLiteral("Note (optional)");
}

// Hours need two digits: "09:30" passes, while "9:30", "24:00" and "09:60" fail. Anchoring makes
// the whole text count, so "09:30 am" fails as well.
bool isTime(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([01][0-9]|2[0-3]):[0-5][0-9]")));
    return pattern.match(text).hasMatch();
}

QByteArray settingBody(const QString& key, const QJsonValue& value)
{
    return QJsonDocument(QJsonObject { { key, value } }).toJson(QJsonDocument::Compact);
}

// With index 1 and the patch {"on": false}, a Monday of 09:00 to 17:00 goes out switched off with
// both times kept, and the other days go unchanged. The day is found by its index field, not its
// place in the list; if none matches, the list is sent as it stands.
QByteArray daysBody(const std::optional<BookingConfig>& config, int index, const QJsonObject& patch)
{
    if (!config)
        return QByteArrayLiteral("{}");
    QJsonArray days;
    for (const BookingConfig::DayHours& day : config->days) {
        QJsonObject hours { { QStringLiteral("on"), day.on }, { QStringLiteral("start"), day.start },
            { QStringLiteral("end"), day.end } };
        // insert() replaces the value of a key that is already there, so the patch wins over the
        // stored hours.
        if (day.index == index) {
            for (auto it = patch.begin(); it != patch.end(); ++it)
                hours.insert(it.key(), it.value());
        }
        days.append(hours);
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("days"), days } }).toJson(QJsonDocument::Compact);
}

} // namespace wexa::WorkingWeekRules
