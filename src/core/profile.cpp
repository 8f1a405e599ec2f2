/*
 * Checks profile names and builds the per-profile storage names from them. An empty name means the
 * default profile, which uses the base names unchanged; the organisation name ignores the profile.
 */
#include "core/profile.h"

#include <QRegularExpression>

namespace wexa {

std::optional<Profile> Profile::named(const QString& name)
{
    // \z matches only at the very end, where $ would also let a trailing line break through.
    static const QRegularExpression kValid(QStringLiteral("\\A[a-z0-9-]{1,32}\\z"));
    if (!kValid.match(name).hasMatch())
        return std::nullopt;
    return Profile(name);
}

std::optional<Profile> Profile::fromEnvironment()
{
    const QString name = qEnvironmentVariable(kEnvironmentVariable.toLatin1().constData());
    // Handled before named(), which rejects an empty name and would make an unset variable look
    // invalid.
    if (name.isEmpty())
        return Profile();
    return named(name);
}

Profile Profile::current() { return fromEnvironment().value_or(Profile()); }

QString Profile::keychainService(const QString& base) const
{
    return isDefault() ? base : base + QLatin1Char('.') + m_name;
}

QString Profile::organizationName() { return QStringLiteral("Wexa"); }

QString Profile::applicationName() const { return suffixed(QStringLiteral("Wexa")); }

QString Profile::agentFolderName() const { return suffixed(QStringLiteral("Wexa Agent")); }

QString Profile::socketName() const
{
    return isDefault() ? QStringLiteral("wexa-client") : QStringLiteral("wexa-client-") + m_name;
}

QString Profile::suffixed(const QString& base) const
{
    return isDefault() ? base : base + QStringLiteral(" (") + m_name + QLatin1Char(')');
}

} // namespace wexa
