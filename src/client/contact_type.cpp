/*
 * Decodes a contact type together with its nested list of fields; on any failure the half-filled
 * value is dropped.
 */
#include "client/contact_type.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<ContactType> ContactType::fromJson(const QJsonValue& json)
{
    ContactType type;
    StrictObject reader(json);
    reader.required("id", type.id);
    reader.required("name", type.name);
    reader.required("fields", type.fields);
    if (!reader.ok())
        return std::nullopt;
    return type;
}

} // namespace wexa
