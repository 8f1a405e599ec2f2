/*
 * Lowers the typed text, then walks it by grapheme and keeps or drops each one whole, so a letter
 * and its combining marks stay together.
 */
#include "diary/handle_filter.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace wexa {

namespace {

// Needs a non-empty string, which filterHandle checks first. A surrogate pair is joined before the
// lookup, as neither half carries the character's properties.
bool kept(const QString& character)
{
    const char32_t first = character.at(0).isHighSurrogate() && character.size() > 1
        ? QChar::surrogateToUcs4(character.at(0), character.at(1))
        : character.at(0).unicode();
    if (first == U'-')
        return true;
    return u_hasBinaryProperty(UChar32(first), UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(UChar32(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

QString filterHandle(const QString& typed)
{
    // Lowering can change the length, so boundaries must be sought in the lowered string.
    const QString lower = typed.toLower();
    QString result;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    while (start < lower.size()) {
        qsizetype end = characters.toNextBoundary();
        // No further boundary: taking the rest ends the loop.
        if (end < 0)
            end = lower.size();
        const QString character = lower.mid(start, end - start);
        if (!character.isEmpty() && kept(character))
            result += character;
        start = end;
    }
    return result;
}

} // namespace wexa
