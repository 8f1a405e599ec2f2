#pragma once

#include "client/viewing.h"
#include "client/wexa_item.h"
#include "client/wexa_list.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QStringList>

#include <functional>
#include <optional>

namespace wexa {

// The rules of the Lists section, apart from any widget: which list an item
// belongs to, how items and lists move, how a typed amount reads and what the
// assistant is told.
namespace ListRules {

inline const QString kBills = QStringLiteral("bills");
inline const QString kTodo = QStringLiteral("todo");

// Its listId; without one "bills" for a "bill" (exactly), else "todo".
QString listKey(const WexaItem& item);
// The open items of a list, in the order they stand in items.
QList<WexaItem> openIn(const QList<WexaItem>& items, const QString& listId);
// The open items of every list at once, by list key, each in the order they
// stand in items: what openIn gives for each list, in one pass.
QHash<QString, QList<WexaItem>> openByList(const QList<WexaItem>& items);
// Sorted by order, lists of equal order keeping their places.
QList<WexaList> byOrder(QList<WexaList> lists);

struct ItemMove {
    QList<WexaItem> items; // everything, the list's open items last in their new order
    QStringList order; // the list's open items, as sent to the service
};
// Dragged goes directly above target among the list's open items; nothing
// when either is not an open item of that list or they are the same.
std::optional<ItemMove> moveItem(
    const QList<WexaItem>& items, const QString& dragged, const QString& target, const QString& listId);
// Dragged goes directly above target (at the end when no list is target);
// nothing when no list is dragged.
std::optional<QList<WexaList>> moveList(
    const QList<WexaList>& lists, const QString& dragged, const QString& target);

// A typed amount: its digits and its point, whatever else stands around
// them (currency signs and codes, spaces, minus signs, thousands
// separators): "R 1,250.50" reads "1250.50", "-5" reads "5", and a field
// with no digit gives no amount. Refused (not readable): a separator inside
// the number not followed by a group of exactly three digits ("12,50"), a
// separator after the point, a second point, a number character that is no
// digit ("½").
struct AmountReading {
    std::optional<QString> amount;
    bool readable = true;
};
AmountReading readAmount(const QString& typed);

// What the assistant is told: "<n> lists" and "Their lists: A (1 open), B (0 open).".
Viewing viewing(const QList<WexaList>& lists, const QList<WexaItem>& items);
// The same, with the number of open items of each list given by list id.
Viewing viewingFromCounts(
    const QList<WexaList>& lists, const std::function<qsizetype(const QString&)>& openCount);

} // namespace ListRules

} // namespace wexa
