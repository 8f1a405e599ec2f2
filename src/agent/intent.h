#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace wexa {

// One piece of work the service hands the agent. Every field is required and
// every argument value must be text; anything else does not decode.
struct Intent {
    QString id;
    QString verb; // the name of the declared tool to run
    QMap<QString, QString> args;
    QString summary; // for people; the agent does not use it

    static std::optional<Intent> fromJson(const QJsonValue& json);

    friend bool operator==(const Intent&, const Intent&) = default;
};

} // namespace wexa
