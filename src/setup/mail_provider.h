#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// A mail provider whose mailbox can be connected by IMAP with an app password.
struct MailProvider {
    QString id; // "google", "microsoft" or "imap"
    QString name;
    QString detail;
    QString host; // its IMAP server; empty for "imap"
    std::optional<QString> passwordUrl; // where it issues app passwords
    std::optional<QString> tag;

    // The three cards, in order.
    static const QList<MailProvider>& all();
    bool needsHost() const { return id == QLatin1String("imap"); }
};

} // namespace wexa
