#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// A link the assistant offers: a full address, or a path on the web application.
struct AnswerLink {
    QString title;
    QString path;

    static std::optional<AnswerLink> fromJson(const QJsonValue& json);

    friend bool operator==(const AnswerLink&, const AnswerLink&) = default;
};

} // namespace wexa
