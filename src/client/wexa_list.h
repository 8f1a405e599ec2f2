#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One of the user's lists. Read strictly.
struct WexaList {
    QString id;
    QString name;
    QString kind; // as the service names it
    bool system = false; // a list the service keeps itself
    int order = 0; // its position among the lists

    static std::optional<WexaList> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaList&, const WexaList&) = default;
};

} // namespace wexa
