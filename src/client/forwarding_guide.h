#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// How to switch on forwarding to the inbound address at the user's mail provider. Read leniently.
struct ForwardingGuide {
    QString provider;
    QStringList steps; // in the order they are shown
    std::optional<QString> settingsUrl; // the provider's forwarding settings page
    bool selfConfirms = false; // the service answers the provider's confirmation mail itself

    static std::optional<ForwardingGuide> fromJson(const QJsonValue& json);

    friend bool operator==(const ForwardingGuide&, const ForwardingGuide&) = default;
};

} // namespace wexa
