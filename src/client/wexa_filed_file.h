#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace wexa {

// One version of a document filed in the cabinet, with the email it came
// from and what the service read from it. Read strictly.
struct WexaFiledFile {
    struct Extracted {
        std::optional<QString> docType;
        std::optional<QString> summary;
        std::optional<QMap<QString, QString>> fields;

        static std::optional<Extracted> fromJson(const QJsonValue& json);

        friend bool operator==(const Extracted&, const Extracted&) = default;
    };

    QString id; // what a download asks for
    QString folderId;
    QString name; // a downloaded copy takes this name
    std::optional<QString> contentType;
    std::optional<QString> from;
    std::optional<QString> subject;
    std::optional<QString> emailDate; // as the service wrote it; never parsed
    std::optional<QString> docType;
    std::optional<int> version;
    std::optional<bool> archived; // true for a superseded version
    std::optional<Extracted> extracted;

    static std::optional<WexaFiledFile> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaFiledFile&, const WexaFiledFile&) = default;
};

} // namespace wexa
