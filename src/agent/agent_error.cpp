/*
 * Builds the text of a failure from its kind and detail, either by fitting the detail into fixed
 * wording or by passing it on.
 */
#include "agent/agent_error.h"

#include "agent/graphemes.h"

namespace wexa {

QString AgentError::message() const
{
    switch (m_kind) {
    case Kind::NotPermitted:
        return m_detail + QStringLiteral(" is not inside a folder this machine was given.");
    case Kind::Missing:
        return QStringLiteral("Missing ") + m_detail + QLatin1Char('.');
    case Kind::Unreadable:
        return QStringLiteral("Couldn't read ") + m_detail + QLatin1Char('.');
    case Kind::BadArgument:
        return m_detail + QStringLiteral(" isn't an argument that was allowed.");
    case Kind::Failed:
        return m_detail.isEmpty() ? QStringLiteral("It didn't work.") : Graphemes::prefix(m_detail, 400);
    case Kind::NotStarted:
        return m_detail;
    }
    // The switch has no default, so the compiler can warn when a new Kind lacks its message.
    Q_UNREACHABLE();
}

} // namespace wexa
