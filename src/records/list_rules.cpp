#include "records/list_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace wexa::ListRules {

QString listKey(const WexaItem& item)
{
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

QList<WexaList> byOrder(QList<WexaList> lists)
{
    std::stable_sort(
        lists.begin(), lists.end(), [](const WexaList& a, const WexaList& b) { return a.order < b.order; });
    return lists;
}

std::optional<ItemMove> moveItem(
    const QList<WexaItem>& items, const QString& dragged, const QString& target, const QString& listId)
{
    if (dragged == target)
        return std::nullopt;
    QList<WexaItem> open = openIn(items, listId);
    const auto indexOf = [&open](const QString& id) {
        return std::find_if(open.begin(), open.end(), [&id](const WexaItem& item) { return item.id == id; })
            - open.begin();
    };
    const qsizetype from = indexOf(dragged);
    if (from == open.size() || indexOf(target) == open.size())
        return std::nullopt;
    const WexaItem moving = open.takeAt(from);
    open.insert(indexOf(target), moving);

    ItemMove move;
    for (const WexaItem& item : open)
        move.order.append(item.id);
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
    moved.insert(at(moved, target), moving);
    return moved;
}

AmountReading readAmount(const QString& typed, const QLocale& locale)
{
    // Currency signs, codes and spaces may stand on either side of the number.
    static const QRegularExpression around(QRegularExpression::anchoredPattern(
        QStringLiteral("[\\p{L}\\p{Sc}\\s]*(-|\\x{2212})?[\\p{L}\\p{Sc}\\s]*"
                       "([\\p{Nd}.,'\\x{a0}\\x{202f} ]*?)[\\p{L}\\p{Sc}\\s]*")));
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QRegularExpressionMatch match = around.match(trimmed);
    if (!match.hasMatch() || match.captured(2).isEmpty())
        return { std::nullopt, false };

    const QString decimalPoint = locale.decimalPoint();
    const QString groupSeparator = locale.groupSeparator();
    QString digits;
    bool seenPoint = false;
    for (const QChar c : match.captured(2)) {
        const QString character(c);
        if (c.isDigit()) {
            digits.append(QChar(u'0' + c.digitValue()));
        } else if (character == decimalPoint
            || (c == u'.' && decimalPoint != QLatin1String(".") && groupSeparator != QLatin1String("."))) {
            if (seenPoint)
                return { std::nullopt, false };
            seenPoint = true;
            digits.append(u'.');
        } else if (character == groupSeparator || c.isSpace() || c == u'\'' || c == u',' || c == u'.') {
            if (seenPoint) // grouping after the decimal point is no number
                return { std::nullopt, false };
        } else {
            return { std::nullopt, false };
        }
    }
    if (!digits.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return { std::nullopt, false };
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    if (digits.endsWith(u'.'))
        digits.chop(1);
    if (match.capturedLength(1) > 0)
        digits.prepend(u'-');
    return { digits, true };
}

Viewing viewing(const QList<WexaList>& lists, const QList<WexaItem>& items)
{
    Viewing viewing { QStringLiteral("Lists"), std::nullopt, std::nullopt };
    if (lists.isEmpty())
        return viewing;
    QStringList parts;
    for (const WexaList& list : lists)
        parts.append(QStringLiteral("%1 (%2 open)").arg(list.name).arg(openIn(items, list.id).size()));
    viewing.label = QStringLiteral("%1 lists").arg(lists.size());
    viewing.detail = QStringLiteral("Their lists: %1.").arg(parts.join(QStringLiteral(", ")));
    return viewing;
}

} // namespace wexa::ListRules
