/*
 * Works out what the Contacts section shows, as functions that keep no state between calls. List
 * questions go to a ContactIndex built for the call; the others derive texts, fields or links from
 * a single contact, name or value.
 */
#include "records/contact_rules.h"

#include "records/contact_index.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace wexa::ContactRules {

QStringList groups(const QList<WexaContact>& contacts, const QLocale& locale)
{
    // Each call sorts and normalises the whole list again, so repeated searches are cheaper on a
    // ContactIndex that is kept.
    return ContactIndex(contacts, locale).groups();
}

QList<WexaContact> shown(const QList<WexaContact>& contacts, const QString& query,
    const std::optional<QString>& group, const QLocale& locale)
{
    return ContactIndex(contacts, locale).shown(query, group);
}

Viewing viewing(const WexaContact& contact)
{
    const auto email = std::find_if(contact.emails.begin(), contact.emails.end(),
        [](const QString& address) { return !address.isEmpty(); });
    Viewing viewing { QStringLiteral("Contacts"), std::nullopt, std::nullopt };
    if (!contact.name.isEmpty())
        viewing.label = contact.name;
    else if (email != contact.emails.end())
        viewing.label = *email;
    else
        viewing.label = QStringLiteral("a contact");
    if (email != contact.emails.end())
        viewing.detail = QStringLiteral("Their email address is %1.").arg(*email);
    return viewing;
}

QString initials(const QString& name)
{
    QString letters;
    int words = 0;
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
        // Words after the second are ignored: "mary ann lee" gives "MA".
        if (words++ == 2)
            break;
        // Taking a whole grapheme keeps a letter together with its combining accents.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = finder.toNextBoundary();
        letters += word.first(end > 0 ? end : word.size());
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}

int graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the end, so an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The limits blur the real length: 3 characters give 6 bullets, 10 give 10 and 40 give 16.
QString mask(const QString& value) { return QString(std::clamp(graphemes(value), 6, 16), QChar(0x2022)); }

QList<ContactField> detailFields(const WexaContact& contact, const std::optional<ContactType>& type)
{
    QList<ContactField> fields;
    if (!type)
        return fields;
    for (const ContactField& field : type->fields) {
        // A key the contact lacks reads as empty, so it is left out just like a blank value.
        if (!contact.values.value(field.key).isEmpty())
            fields.append(field);
    }
    return fields;
}

std::optional<QUrl> mailLink(const QString& address)
{
    // One "@" between a local part and a domain, with no spaces, controls or
    // characters that would start headers, a query or a path.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral("[^\\s\\p{Cc}@?#&/\\\\:<>\"(),;\\[\\]]+@[^\\s\\p{Cc}@?#&/\\\\:<>\"(),;\\[\\]%]+")));
    if (!plain.match(address).hasMatch())
        return std::nullopt;
    const QUrl link(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")),
        QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

} // namespace wexa::ContactRules
