/*
 * Turns a list of contacts into a sorted, searchable index and answers searches from it. The
 * constructor gathers the distinct tags and the names, has both put in the locale's order, and
 * stores with each contact its normalised search text and tags. A search then normalises the query
 * and the group the same way and makes one pass over the entries, so the results come out already
 * sorted.
 */
#include "records/contact_index.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace wexa {

namespace {

QString nfc(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// The places of texts in a stable sort by the locale's order ignoring case but
// not accents. Each text gets its collation key once, so the sort compares
// bytes rather than asking the collator again for every pair.
std::vector<qsizetype> caseInsensitiveOrder(const QStringList& texts, const QLocale& locale)
{
    std::vector<qsizetype> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(locale.name().toUtf8().constData()), status));
    if (collator && U_SUCCESS(status)) {
        // Secondary strength drops case differences, and normalisation lets differently composed
        // spellings of one letter get the same key.
        collator->setStrength(icu::Collator::SECONDARY);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    // Without a usable collator the order falls back to Qt's case-insensitive comparison, which
    // takes no account of the locale.
    if (!collator || U_FAILURE(status)) {
        std::stable_sort(order.begin(), order.end(), [&texts](qsizetype a, qsizetype b) {
            return QString::compare(texts[a], texts[b], Qt::CaseInsensitive) < 0;
        });
        return order;
    }
    std::vector<QByteArray> keys(order.size());
    for (size_t index = 0; index < keys.size(); ++index) {
        const QString& text = texts[qsizetype(index)];
        const auto* units = reinterpret_cast<const UChar*>(text.utf16());
        QByteArray& key = keys[index];
        key.resize(64);
        int32_t length = collator->getSortKey(
            units, int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
        // getSortKey returns the length it needs even when the buffer is too small. A key of 90
        // bytes reports 90 against the first 64, so the buffer grows to 90 and is filled again.
        if (length > key.size()) {
            key.resize(length);
            length = collator->getSortKey(
                units, int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
        }
        key.truncate(length);
    }
    std::stable_sort(
        order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

} // namespace

ContactIndex::ContactIndex(const QList<WexaContact>& contacts, const QLocale& locale)
{
    QStringList tags;
    QSet<QString> seen; // in NFC
    QStringList names;
    names.reserve(contacts.size());
    for (const WexaContact& contact : contacts) {
        names.append(contact.name);
        for (const QString& tag : contact.tags) {
            const QString normal = nfc(tag);
            // The first spelling met is the one shown. Case still counts here, so "Client" and
            // "client" stay two groups.
            if (!seen.contains(normal)) {
                seen.insert(normal);
                tags.append(tag);
            }
        }
    }
    m_groups.reserve(tags.size());
    for (const qsizetype place : caseInsensitiveOrder(tags, locale))
        m_groups.append(tags[place]);

    m_byName.reserve(size_t(contacts.size()));
    for (const qsizetype place : caseInsensitiveOrder(names, locale)) {
        const WexaContact& contact = contacts[place];
        QStringList parts { contact.name };
        parts += contact.emails;
        parts += contact.values.values();
        parts += contact.tags;
        QStringList normalTags;
        normalTags.reserve(contact.tags.size());
        for (const QString& tag : contact.tags)
            normalTags.append(nfc(tag));
        // Lower-casing can break NFC, so normalising comes last, here and for the query.
        m_byName.push_back({ contact, nfc(parts.join(u' ').toLower()), std::move(normalTags) });
    }
}

QList<WexaContact> ContactIndex::shown(const QString& query, const std::optional<QString>& group) const
{
    // Only the ends are trimmed: " Ann Lee " searches for "ann lee", inner space included.
    static const QRegularExpression ends(QStringLiteral("\\A[ \\t]+|[ \\t]+\\z"));
    const QString needle = nfc(QString(query).remove(ends).toLower());
    const std::optional<QString> chosen = group ? std::optional<QString>(nfc(*group)) : std::nullopt;
    QList<WexaContact> kept;
    for (const Entry& entry : m_byName) {
        if (chosen && !entry.tags.contains(*chosen))
            continue;
        if (!needle.isEmpty() && !entry.haystack.contains(needle))
            continue;
        kept.append(entry.contact);
    }
    return kept;
}

} // namespace wexa
