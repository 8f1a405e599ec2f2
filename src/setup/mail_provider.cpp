/*
 * Provides the fixed list of mail providers, built on the first call and shared by reference
 * afterwards, so its order is the same for every caller.
 */
#include "setup/mail_provider.h"

namespace wexa {

const QList<MailProvider>& MailProvider::all()
{
    // The values fill the struct's fields by position, so a change to the field order must be
    // repeated here. The "imap" entry has no host, which is why needsHost() is true for it.
    static const QList<MailProvider> providers {
        { QStringLiteral("google"), QStringLiteral("Google"), QStringLiteral("Gmail \u00b7 Workspace"),
            QStringLiteral("imap.gmail.com"), QStringLiteral("https://myaccount.google.com/apppasswords"),
            QStringLiteral("RECOMMENDED") },
        { QStringLiteral("microsoft"), QStringLiteral("Microsoft"),
            QStringLiteral("Outlook \u00b7 Microsoft 365"), QStringLiteral("outlook.office365.com"),
            QStringLiteral("https://account.live.com/proofs/AppPassword"), std::nullopt },
        { QStringLiteral("imap"), QStringLiteral("Any other email"),
            QStringLiteral("Your company address, or almost any provider"), QString(), std::nullopt,
            std::nullopt },
    };
    return providers;
}

} // namespace wexa
