#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// One contact. Read strictly: the collections must be present, empty or not.
struct WexaContact {
    QString id;
    QString typeId; // the id of its ContactType
    QString name; // may be empty
    QStringList emails;
    QMap<QString, QString> values; // details, keyed by the fields' keys
    std::optional<QString> folderId; // its folder in the filing cabinet
    QStringList tags;
    std::optional<QString> note;

    static std::optional<WexaContact> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaContact&, const WexaContact&) = default;
};

} // namespace wexa
