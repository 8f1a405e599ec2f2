#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One field of a contact type: the label of a detail and the key a contact
// holds its value under. Read strictly.
struct ContactField {
    QString key;
    QString label;
    QString type; // the kind of value, as the service names it
    std::optional<bool> sensitive; // masked until asked for; absent counts as false
    std::optional<bool> isName; // the field holding the contact's name

    static std::optional<ContactField> fromJson(const QJsonValue& json);

    friend bool operator==(const ContactField&, const ContactField&) = default;
};

} // namespace wexa
