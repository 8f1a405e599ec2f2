#pragma once

#include "client/booking_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// The working-week card's rules apart from any widget: its menus, the day
// names, the time pattern and the bodies of its saves.
namespace WorkingWeekRules {

// One entry of a menu: the value stored and sent, and its text.
struct MenuEntry {
    QJsonValue value;
    QString text;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// One menu of the card: its label, the key it saves and its entries.
struct Menu {
    QString label;
    QString key;
    QList<MenuEntry> entries;
};

// The six menus, in the card's order: Length, Buffer, Shortest notice,
// Most in one day, How far ahead, Where.
const QList<Menu>& menus();
// The value a menu shows from the settings.
QJsonValue stored(const BookingConfig& config, const QString& key);
// The entry that shows the value, when one does (a value not among the
// entries shows none).
std::optional<qsizetype> entryIndex(const Menu& menu, const QJsonValue& value);

// Sunday first; a day outside the week is named by its place ("Day 8").
QString dayName(int index);
// The label of the place's detail field.
QString detailLabel(const QString& location);
// Whether a typed time is one to save: "HH:mm", 00:00 to 23:59, nothing around it.
bool isTime(const QString& text);

// The body that saves one setting: {key: value}.
QByteArray settingBody(const QString& key, const QJsonValue& value);
// The body that saves the hours: {"days": [...]} with every day as the
// settings hold it, and the patch's keys set on the day at index; "{}"
// without settings.
QByteArray daysBody(const std::optional<BookingConfig>& config, int index, const QJsonObject& patch);

} // namespace WorkingWeekRules

} // namespace wexa
