#include "records/contact_rules.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace wexa::ContactRules {

namespace {

QString nfc(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// Orders texts as the locale does, ignoring case but not accents.
class CaseInsensitiveOrder {
public:
    explicit CaseInsensitiveOrder(const QLocale& locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator.reset(
            icu::Collator::createInstance(icu::Locale(locale.name().toUtf8().constData()), status));
        if (U_FAILURE(status))
            m_collator.reset();
        if (m_collator) {
            m_collator->setStrength(icu::Collator::SECONDARY);
            m_collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        }
    }

    bool operator()(const QString& a, const QString& b) const
    {
        if (!m_collator)
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        UErrorCode status = U_ZERO_ERROR;
        return m_collator->compare(reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                   reinterpret_cast<const UChar*>(b.utf16()), int(b.size()), status)
            == UCOL_LESS;
    }

private:
    std::shared_ptr<icu::Collator> m_collator;
};

} // namespace

QStringList groups(const QList<WexaContact>& contacts, const QLocale& locale)
{
    QStringList tags;
    QSet<QString> seen; // in NFC
    for (const WexaContact& contact : contacts) {
        for (const QString& tag : contact.tags) {
            const QString normal = nfc(tag);
            if (!seen.contains(normal)) {
                seen.insert(normal);
                tags.append(tag);
            }
        }
    }
    std::stable_sort(tags.begin(), tags.end(), CaseInsensitiveOrder(locale));
    return tags;
}

QList<WexaContact> shown(const QList<WexaContact>& contacts, const QString& query,
    const std::optional<QString>& group, const QLocale& locale)
{
    static const QRegularExpression ends(QStringLiteral("\\A[ \\t]+|[ \\t]+\\z"));
    const QString needle = nfc(QString(query).remove(ends).toLower());
    const std::optional<QString> chosen = group ? std::optional<QString>(nfc(*group)) : std::nullopt;
    QList<WexaContact> kept;
    for (const WexaContact& contact : contacts) {
        if (chosen && std::none_of(contact.tags.begin(), contact.tags.end(), [&chosen](const QString& tag) {
                return nfc(tag) == *chosen;
            }))
            continue;
        if (!needle.isEmpty()) {
            QStringList parts { contact.name };
            parts += contact.emails;
            parts += contact.values.values();
            parts += contact.tags;
            if (!nfc(parts.join(u' ').toLower()).contains(needle))
                continue;
        }
        kept.append(contact);
    }
    const CaseInsensitiveOrder order(locale);
    std::stable_sort(kept.begin(), kept.end(),
        [&order](const WexaContact& a, const WexaContact& b) { return order(a.name, b.name); });
    return kept;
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
        if (words++ == 2)
            break;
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
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString mask(const QString& value) { return QString(std::clamp(graphemes(value), 6, 16), QChar(0x2022)); }

QList<ContactField> detailFields(const WexaContact& contact, const std::optional<ContactType>& type)
{
    QList<ContactField> fields;
    if (!type)
        return fields;
    for (const ContactField& field : type->fields) {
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
