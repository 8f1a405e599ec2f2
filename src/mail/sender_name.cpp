/*
 * Reduces a raw sender text to a name, and a name to its initial.
 */
#include "mail/sender_name.h"

#include "core/spaces_and_tabs.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace wexa {

QString SenderName::display(const QString& from)
{
    static const QRegularExpression bracketed(QStringLiteral("<[^>]+>"));
    QString cleaned = from;
    cleaned.remove(bracketed);
    cleaned.remove(QLatin1Char('"'));
    cleaned = trimSpacesAndTabs(cleaned);
    // A sender that is only a bracketed address would leave nothing, so the raw text stands in and
    // the result is empty only for empty input.
    return cleaned.isEmpty() ? from : cleaned;
}

QString SenderName::initial(const QString& displayName)
{
    if (displayName.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, displayName);
    // One visible character can span several QChars, such as a letter with a combining accent;
    // taking just one would split it.
    const qsizetype end = graphemes.toNextBoundary();
    // QString::toUpper applies the full mappings: "ß" becomes "SS".
    return displayName.left(end > 0 ? end : 1).toUpper();
}

} // namespace wexa
