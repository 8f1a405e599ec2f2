#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// A page the assistant asks the client to open.
struct OpenRequest {
    QString url;
    QString label;

    static std::optional<OpenRequest> fromJson(const QJsonValue& json);

    friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};

} // namespace wexa
