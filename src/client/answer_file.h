#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// A file the assistant refers to.
struct AnswerFile {
    QString id;
    QString name;
    std::optional<QString> url;

    static std::optional<AnswerFile> fromJson(const QJsonValue& json);

    friend bool operator==(const AnswerFile&, const AnswerFile&) = default;
};

} // namespace wexa
