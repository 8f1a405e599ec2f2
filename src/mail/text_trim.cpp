/*
 * Trims by single QChar but counts by visible character, so a count can be smaller than size().
 */
#include "mail/text_trim.h"

#include <QTextBoundaryFinder>

namespace wexa {

QString TextTrim::characters(const QString& text, const QString& set)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // If the whole text is in the set, begin reaches end, the second loop does not run and the
    // result is empty.
    while (begin < end && set.contains(text.at(begin)))
        ++begin;
    while (end > begin && set.contains(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString TextTrim::spacesTabsAndLineBreaks(const QString& text)
{
    return characters(text, QStringLiteral(" \t\n\r\u2028\u2029\u0085\u000b\u000c"));
}

qsizetype TextTrim::characterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns -1 once the end is passed, so empty text counts as 0.
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace wexa
