/*
 * Turns a draft's stored fields into short display strings. The functions keep no state and do not
 * call one another, so they can be used alone and in any order.
 */
#include "outbox/draft_texts.h"

#include "client/wexa_draft.h"
#include "ui/internet_timestamp.h"
#include "ui/relative_date_text.h"

#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace wexa::draft_texts {

QString initial(const QString& to)
{
    // Empty pieces are skipped, so "@ann@x" gives "ann" and then "A".
    const QStringList pieces = to.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    const QString source = pieces.isEmpty() ? to : pieces.first();
    if (source.isEmpty())
        return {};
    // The first character as a reader sees it: a letter with its accents,
    // a flag, an emoji with its modifiers.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, source);
    // toNextBoundary() returns -1 when it finds no further boundary; one code unit is taken then.
    const qsizetype end = graphemes.toNextBoundary();
    return source.left(end > 0 ? end : 1).toUpper();
}

QString recipientLine(const WexaDraft& draft)
{
    QStringList parts { draft.to.isEmpty() ? QStringLiteral("no recipient") : draft.to };
    if (!draft.cc.isEmpty())
        parts.append(QStringLiteral("cc ") + draft.cc.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString when(const WexaDraft& draft, const QDateTime& now)
{
    return relativeDateText(draft.sentAt.value_or(draft.createdAt), now);
}

QString sentLine(const WexaDraft& draft)
{
    const QString sent = QStringLiteral("Sent");
    // A missing time and one that internetTimestamp() rejects both end up as nullopt, hence the
    // bare "Sent".
    const std::optional<QDateTime> moment = draft.sentAt ? internetTimestamp(*draft.sentAt) : std::nullopt;
    if (!moment)
        return sent;
    return sent + QLatin1Char(' ')
        + QLocale().toString(moment->toLocalTime(), QStringLiteral("d MMM, HH:mm"));
}

} // namespace wexa::draft_texts
