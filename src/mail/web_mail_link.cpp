/*
 * Checks the inputs, strips and encodes the identifier, then swaps everything after the host and
 * port for a fixed mailbox path and a search fragment.
 */
#include "mail/web_mail_link.h"

#include "core/web_address.h"

namespace wexa {

std::optional<QUrl> webMailLink(const QString& messageId, const QUrl& host)
{
    if (messageId.isEmpty() || !isWebAddress(host))
        return std::nullopt;
    QString identifier = messageId;
    identifier.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    // Letters, digits and the marks a host may hold stay; "@" becomes %40.
    const QByteArray encoded = QUrl::toPercentEncoding(identifier, QByteArrayLiteral("!$&'()*+,;=:[]"));
    QUrl address = host.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    address.setPath(QStringLiteral("/mail/u/0/"));
    address.setFragment(
        QStringLiteral("search/rfc822msgid:") + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace wexa
