#include "web/document_sections.h"

#include <QHash>

#include <algorithm>

namespace wexa {

QList<QStringView> DocumentSections::split(QStringView document)
{
    // Line by line: looking for the line break alone is a vectorised search,
    // and is more than twice as fast as looking for "\n## ".
    QList<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype at = document.indexOf(QLatin1Char('\n')); at >= 0;
         at = document.indexOf(QLatin1Char('\n'), at + 1)) {
        if (document.sliced(at + 1).startsWith(u"## ")) {
            sections.append(document.sliced(start, at - start));
            start = at + 1;
        }
    }
    sections.append(document.sliced(start));
    return sections;
}

QList<DocumentSections::Item> DocumentSections::change(
    const QList<QStringView>& shown, const QList<QStringView>& next)
{
    // The sections shown are matched at the start and at the end first: a
    // growing document changes only its last sections, a merged one a few
    // in between. Only the ones in the middle are looked up by their text.
    const qsizetype most = std::min(shown.size(), next.size());
    qsizetype head = 0;
    while (head < most && shown[head] == next[head])
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && shown[shown.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;

    // Each text's shown sections, the last first: the earliest is taken first.
    QHash<QStringView, QList<qsizetype>> middle;
    for (qsizetype i = shown.size() - tail - 1; i >= head; --i)
        middle[shown[i]].append(i);

    QList<Item> items;
    const auto keep = [&items](qsizetype from) {
        if (!items.isEmpty() && items.last().count > 0 && items.last().from + items.last().count == from)
            ++items.last().count;
        else
            items.append(Item { from, 1, {} });
    };
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i < head) {
            keep(i);
        } else if (i >= next.size() - tail) {
            keep(shown.size() - (next.size() - i));
        } else if (const auto found = middle.find(next[i]); found != middle.end() && !found->isEmpty()) {
            keep(found->takeLast());
        } else {
            items.append(Item { 0, 0, next[i] });
        }
    }
    return items;
}

} // namespace wexa
