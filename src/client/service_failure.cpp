/*
 * Picks the sentence for a failure: server and system failures carry their own, while the other
 * two kinds have fixed text and an empty message.
 */
#include "client/service_failure.h"

namespace wexa {

QString ServiceFailure::text() const
{
    switch (m_kind) {
    case Kind::Server:
    case Kind::System:
        return m_message;
    case Kind::SignedOut:
        return QStringLiteral("You've been signed out. Sign in again.");
    case Kind::Offline:
        return QStringLiteral("Can't reach Wexa. Check your connection.");
    }
    Q_UNREACHABLE();
    return m_message;
}

} // namespace wexa
