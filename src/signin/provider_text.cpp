/*
 * Turns bytes and name-value pairs into ASCII text that fits in a URL.
 */
#include "signin/provider_text.h"

#include <QUrl>

namespace wexa::provider_text {

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray query(const QList<QPair<QString, QString>>& items)
{
    QByteArray text;
    for (const auto& [name, value] : items) {
        if (!text.isEmpty())
            text += '&';
        // A value "a b&c" becomes "a%20b%26c", so a bare "&" or "=" is a separator.
        text += QUrl::toPercentEncoding(name, ":/") + '=' + QUrl::toPercentEncoding(value, ":/");
    }
    return text;
}

std::optional<QString> randomText(
    const std::function<std::optional<QByteArray>(qsizetype)>& random, qsizetype count)
{
    const std::optional<QByteArray> bytes = random(count);
    // A result of the wrong length counts as a failure; 32 bytes as asked give 43 characters.
    if (!bytes || bytes->size() != count)
        return std::nullopt;
    return base64Url(*bytes);
}

} // namespace wexa::provider_text
