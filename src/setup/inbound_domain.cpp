/*
 * Settles the inbound mail domain on the first call and returns that same value for the rest of
 * the process, so later changes to the environment variable have no effect.
 */
#include "setup/inbound_domain.h"

#include <QRegularExpression>

namespace wexa {

QString inboundDomain()
{
    static const QString domain = [] {
        static const QRegularExpression kDomain(
            QStringLiteral("\\A[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+\\z"));
        const QString given = qEnvironmentVariable("WEXA_INBOUND_DOMAIN");
        // The whole value must match, in lower case and with at least one dot: "mail.example.org"
        // is taken, while "localhost", "Mail.example.org" and an unset variable give the default.
        return kDomain.match(given).hasMatch() ? given : QStringLiteral("in.wexa.ai");
    }();
    return domain;
}

} // namespace wexa
