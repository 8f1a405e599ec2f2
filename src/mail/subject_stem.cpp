/*
 * Cuts the subject into pieces, drops those that are short, numbered or merely name the sender,
 * and keeps the longest. The sender is compared in two ways, as one run of letters and as a set of
 * words, because each catches repeats that the other misses.
 */
#include "mail/subject_stem.h"

#include "core/spaces_and_tabs.h"
#include "mail/text_trim.h"

#include <QRegularExpression>
#include <QSet>

namespace wexa {

namespace {

// Keeps only a to z, so text in another script gives an empty string.
QString lettersOf(const QString& text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z]"));
    return text.toLower().remove(other);
}

// Expects lower-case text. Words under three characters are left out, so they never decide a
// match.
QStringList wordsOf(const QString& lowered)
{
    QStringList words;
    for (const QString& word : lowered.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (TextTrim::characterCount(word) >= 3)
            words.append(word);
    }
    return words;
}

bool hasNumber(const QString& text)
{
    // Goes by whole code points, so numbers outside the basic plane are found too; signs such as
    // "½" also count.
    for (const char32_t point : text.toUcs4()) {
        if (QChar::isNumber(point))
            return true;
    }
    return false;
}

} // namespace

QString subjectStem(const QString& subject, const QString& from)
{
    static const QRegularExpression notLetterOrSpace(QStringLiteral("[^a-z ]"));
    static const QRegularExpression separators(QStringLiteral("[-\u2013\u2014|:]"));
    const QStringList senderWordList = wordsOf(from.toLower().replace(notLetterOrSpace, QStringLiteral(" ")));
    const QSet<QString> senderWords(senderWordList.begin(), senderWordList.end());
    const QString senderLetters = lettersOf(from);

    QString best;
    qsizetype bestLength = -1;
    for (const QString& raw : subject.split(separators)) {
        const QString piece = trimSpacesAndTabs(raw);
        const qsizetype length = TextTrim::characterCount(piece);
        if (length < 4 || hasNumber(piece))
            continue;
        const QString letters = lettersOf(piece);
        // For the sender "Green Garden Club" the piece "Garden Club" becomes "gardenclub", found
        // in "greengardenclub", and is skipped. Every string contains the empty one, so a piece
        // without Latin letters must be let past here.
        if (!letters.isEmpty() && senderLetters.contains(letters))
            continue;
        const QStringList words = wordsOf(piece.toLower());
        // Catches the sender's words in another order, such as "Club Garden". all_of is true for
        // an empty list, hence the first test.
        const bool allSenderWords = !words.isEmpty()
            && std::all_of(
                words.begin(), words.end(), [&](const QString& word) { return senderWords.contains(word); });
        if (allSenderWords)
            continue;
        // Strictly longer, so the first of equally long pieces wins.
        if (length > bestLength) {
            best = piece;
            bestLength = length;
        }
    }
    const QString candidate = bestLength < 0 ? subject : best;
    return trimSpacesAndTabs(TextTrim::characters(candidate, QStringLiteral(" ()[]{}<>.,;")));
}

} // namespace wexa
