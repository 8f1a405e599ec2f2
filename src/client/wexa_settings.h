#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// The user's settings as the service keeps them. Read strictly: any field of
// the wrong type, or a missing list, fails the whole record.
struct WexaSettings {
    // One of the user's own details, such as a place and its address.
    struct ContextPair {
        QString label;
        QString value;

        static std::optional<ContextPair> fromJson(const QJsonValue& json);

        friend bool operator==(const ContextPair&, const ContextPair&) = default;
    };

    std::optional<QString> displayName;
    std::optional<QString> signature; // HTML
    std::optional<QString> timezone; // a time-zone identifier
    std::optional<QString> currency; // a currency code
    QStringList mutedSenders;
    QStringList vipSenders;
    QList<ContextPair> myContext; // in the user's order

    static std::optional<WexaSettings> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaSettings&, const WexaSettings&) = default;
};

} // namespace wexa
