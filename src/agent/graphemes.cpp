#include "agent/graphemes.h"

#include <QTextBoundaryFinder>

namespace wexa {

namespace {

// The position (in UTF-16 units) after the first `limit` characters, or -1
// when text has no more than that.
qsizetype endOfFirst(const QString& text, qsizetype limit)
{
    // Every character takes at least one unit, so a text this short cannot
    // be over the limit.
    if (text.size() <= limit)
        return -1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    while (finder.toNextBoundary() != -1) {
        ++counted;
        if (counted == limit)
            return finder.position() < text.size() ? finder.position() : -1;
    }
    return -1;
}

} // namespace

QString Graphemes::prefix(const QString& text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    const qsizetype end = endOfFirst(text, limit);
    return end < 0 ? text : text.first(end);
}

bool Graphemes::exceeds(const QString& text, qsizetype limit)
{
    if (limit <= 0)
        return !text.isEmpty();
    return endOfFirst(text, limit) >= 0;
}

} // namespace wexa
