/*
 * Works out list membership, moves, typed amounts and the assistant's summary from the values
 * passed in, keeping no state between calls. listKey is the one test of which list an item belongs
 * to, and openIn, openByList and viewing all go through it, so they agree on every item. Both
 * moves return a whole new arrangement or nothing, and leave their input as it was.
 */
#include "records/list_rules.h"

#include <algorithm>

namespace wexa::ListRules {

QString listKey(const WexaItem& item)
{
    // A listId that is present but empty still wins over the defaults.
    if (item.listId)
        return *item.listId;
    return item.type == QLatin1String("bill") ? kBills : kTodo;
}

QList<WexaItem> openIn(const QList<WexaItem>& items, const QString& listId)
{
    QList<WexaItem> open;
    for (const WexaItem& item : items) {
        if (!item.done && listKey(item) == listId)
            open.append(item);
    }
    return open;
}

QHash<QString, QList<WexaItem>> openByList(const QList<WexaItem>& items)
{
    QHash<QString, QList<WexaItem>> open;
    for (const WexaItem& item : items) {
        if (!item.done)
            open[listKey(item)].append(item);
    }
    return open;
}

QList<WexaList> byOrder(QList<WexaList> lists)
{
    std::stable_sort(
        lists.begin(), lists.end(), [](const WexaList& a, const WexaList& b) { return a.order < b.order; });
    return lists;
}

std::optional<ItemMove> moveItem(
    const QList<WexaItem>& items, const QString& dragged, const QString& target, const QString& listId)
{
    // Without this, taking dragged out would remove the target too, and the insert below would put
    // the item at the end.
    if (dragged == target)
        return std::nullopt;
    QList<WexaItem> open = openIn(items, listId);
    const auto indexOf = [&open](const QString& id) {
        // Gives open.size() for an id that is not there. It holds open by reference, so after
        // takeAt it searches the shortened list.
        return std::find_if(open.begin(), open.end(), [&id](const WexaItem& item) { return item.id == id; })
            - open.begin();
    };
    const qsizetype from = indexOf(dragged);
    if (from == open.size() || indexOf(target) == open.size())
        return std::nullopt;
    const WexaItem moving = open.takeAt(from);
    // The target is looked up again after the removal. With A, B, C and A dragged to C, C now
    // stands at 1 and the result is B, A, C; its old index 2 would put A below it.
    open.insert(indexOf(target), moving);

    ItemMove move;
    for (const WexaItem& item : open)
        move.order.append(item.id);
    // Items of other lists and done items keep their relative order. They are told apart by id
    // alone, so ids must be unique across lists.
    for (const WexaItem& item : items) {
        if (!move.order.contains(item.id))
            move.items.append(item);
    }
    move.items.append(open);
    return move;
}

std::optional<QList<WexaList>> moveList(
    const QList<WexaList>& lists, const QString& dragged, const QString& target)
{
    const auto at = [](const QList<WexaList>& in, const QString& id) {
        return std::find_if(in.begin(), in.end(), [&id](const WexaList& list) { return list.id == id; })
            - in.begin();
    };
    const qsizetype from = at(lists, dragged);
    if (from == lists.size())
        return std::nullopt;
    QList<WexaList> moved = lists;
    const WexaList moving = moved.takeAt(from);
    // An id that is not found gives moved.size(), so the insert appends. C dragged to A in A, B, C
    // gives C, A, B.
    moved.insert(at(moved, target), moving);
    return moved;
}

AmountReading readAmount(const QString& typed)
{
    // Digits (of any script, as 0-9) and points are kept; signs, letters,
    // spaces and separators are dropped. A separator inside the number must
    // be followed by a group of exactly three digits, before the point:
    // "12,50" or "1.250,5" is not read as 1250 or 1.2505.
    QString amount;
    bool afterPoint = false;
    bool separated = false; // dropped characters since the last kept one, inside the number
    int group = -1; // digits since the last separator; -1 while there is none
    const auto groupEnds = [&group] { return group < 0 || group == 3; };
    // "1,250.50" runs like this: the comma sets separated, the 2 starts a group that counts to
    // three, and the point accepts it and sets group back to -1. Going by code points keeps a
    // digit that takes two UTF-16 units in one piece.
    for (const char32_t c : typed.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            // A separator is judged only when a digit or point follows, so "50 kr" reads as 50.
            // Several dropped characters in a row count as one separator.
            if (separated) {
                if (afterPoint || !groupEnds())
                    return { std::nullopt, false };
                separated = false;
                group = 0;
            }
            amount.append(QChar(u'0' + QChar::digitValue(c)));
            if (group >= 0)
                ++group;
        } else if (c == U'.') {
            if (separated || afterPoint || !groupEnds())
                return { std::nullopt, false };
            afterPoint = true;
            group = -1;
            amount.append(u'.');
        } else if (QChar::isNumber(c)) {
            return { std::nullopt, false }; // fractions, superscripts: no plain amount
        } else if (!amount.isEmpty()) {
            separated = true;
        }
    }
    if (amount.isEmpty())
        return {};
    // The last group has no later character to check it: "12,50" arrives here with group at 2.
    if (!groupEnds() || amount == QLatin1String("."))
        return { std::nullopt, false };
    // ".5" becomes "0.5" and "5." becomes "5". A lone point was refused above, or these two steps
    // would turn it into "0".
    if (amount.startsWith(u'.'))
        amount.prepend(u'0');
    if (amount.endsWith(u'.'))
        amount.chop(1);
    return { amount, true };
}

Viewing viewing(const QList<WexaList>& lists, const QList<WexaItem>& items)
{
    QHash<QString, qsizetype> open;
    for (const WexaItem& item : items) {
        if (!item.done)
            ++open[listKey(item)];
    }
    // A list with no open items has no entry, and value gives 0 for it.
    return viewingFromCounts(lists, [&open](const QString& listId) { return open.value(listId); });
}

Viewing viewingFromCounts(
    const QList<WexaList>& lists, const std::function<qsizetype(const QString&)>& openCount)
{
    Viewing viewing { QStringLiteral("Lists"), std::nullopt, std::nullopt };
    if (lists.isEmpty())
        return viewing;
    QStringList parts;
    parts.reserve(lists.size());
    // Both values go into one arg call, so a list named "%2" is shown as it stands and not taken
    // for a placeholder.
    for (const WexaList& list : lists)
        parts.append(QStringLiteral("%1 (%2 open)").arg(list.name, QString::number(openCount(list.id))));
    viewing.label = QStringLiteral("%1 lists").arg(lists.size());
    viewing.detail = QStringLiteral("Their lists: %1.").arg(parts.join(QStringLiteral(", ")));
    return viewing;
}

} // namespace wexa::ListRules
