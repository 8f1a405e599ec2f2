#pragma once

#include "client/contact_field.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// A kind of contact and the details it has, in the order they are shown.
// Read strictly: one field that does not read fails the type.
struct ContactType {
    QString id; // named by a contact's typeId
    QString name;
    QList<ContactField> fields;

    static std::optional<ContactType> fromJson(const QJsonValue& json);

    friend bool operator==(const ContactType&, const ContactType&) = default;
};

} // namespace wexa
