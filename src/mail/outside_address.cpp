/*
 * Checks text taken from mail against a fixed shape before it becomes a URL. A failed check gives
 * an empty optional, so callers must test the result before using it.
 */
#include "mail/outside_address.h"

#include "core/web_address.h"

#include <QRegularExpression>

namespace wexa {

std::optional<QUrl> OutsideAddress::web(const QString& text) { return webAddress(text.trimmed()); }

std::optional<QUrl> OutsideAddress::mail(const QString& from)
{
    static const QRegularExpression bracketed(QStringLiteral("<([^<>]*)>"));
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9.!#$%&'*+/=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+")));
    QString candidate = from.trimmed();
    QRegularExpressionMatchIterator matches = bracketed.globalMatch(candidate);
    if (matches.hasNext()) {
        candidate = matches.next().captured(1).trimmed();
        // A second bracketed part leaves no single address to choose, so the whole text is
        // refused.
        if (matches.hasNext())
            return std::nullopt;
    }
    // The pattern must cover the whole candidate. It admits no "?", so no query can follow the
    // address, and it needs a dot in the domain.
    if (!plain.match(candidate).hasMatch())
        return std::nullopt;
    QUrl address;
    address.setScheme(QStringLiteral("mailto"));
    // StrictMode corrects nothing: a "%" without two hex digits after it makes the URL invalid.
    address.setPath(candidate, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace wexa
