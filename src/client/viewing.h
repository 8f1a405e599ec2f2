#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wexa {

// What the user is looking at when a question is asked.
struct Viewing {
    QString surface; // the section, as its title
    std::optional<QString> label;
    std::optional<QString> detail;

    // {"surface", and "label" and "detail" only when present}.
    QJsonObject payload() const;

    friend bool operator==(const Viewing&, const Viewing&) = default;
};

} // namespace wexa
