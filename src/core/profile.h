#pragma once

#include <QString>

#include <optional>

namespace wexa {

// The set of names under which the client keeps what outlasts it: its
// keychain items, its settings and data folders, the agent's support folder
// and the socket of the running instance. The default profile is the user's
// own client; a named profile (WEXA_PROFILE, "demo" for scripts/run) keeps
// all of them apart, so that it never reads or writes the default profile's.
class Profile {
public:
    static inline const QString kEnvironmentVariable = QStringLiteral("WEXA_PROFILE");

    // The default profile.
    Profile() = default;
    // A named profile; nothing unless the name is 1 to 32 of "a"-"z", "0"-"9"
    // and "-" (names go into folder, file and keychain names as they are).
    static std::optional<Profile> named(const QString& name);
    // The profile WEXA_PROFILE names: the default one when it is unset or
    // empty, nothing when it is not a valid name.
    static std::optional<Profile> fromEnvironment();
    // fromEnvironment(); the program refuses to start with an invalid name,
    // so the default profile stands in for one only where nothing runs.
    static Profile current();

    bool isDefault() const { return m_name.isEmpty(); }
    const QString& name() const { return m_name; }

    // The keychain service name: base for the default profile, else
    // base + "." + name ("ai.wexa.client.demo").
    QString keychainService(const QString& base) const;
    // The settings' organisation, the same for every profile: settings and
    // data live in folders of this name.
    static QString organizationName();
    // The settings' application name: "Wexa", or "Wexa (demo)".
    QString applicationName() const;
    // The agent's support folder's name: "Wexa Agent", or "Wexa Agent (demo)".
    QString agentFolderName() const;
    // The running instance's socket name: "wexa-client", or "wexa-client-demo".
    QString socketName() const;

private:
    explicit Profile(QString name)
        : m_name(std::move(name))
    {
    }
    QString suffixed(const QString& base) const;

    QString m_name;
};

} // namespace wexa
