/*
 * Decodes a field description; the two flags may be missing without failing it, and being
 * optionals they keep "absent" apart from an explicit false.
 */
#include "client/contact_field.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<ContactField> ContactField::fromJson(const QJsonValue& json)
{
    ContactField field;
    StrictObject reader(json);
    reader.required("key", field.key);
    reader.required("label", field.label);
    reader.required("type", field.type);
    reader.optional("sensitive", field.sensitive);
    reader.optional("isName", field.isName);
    if (!reader.ok())
        return std::nullopt;
    return field;
}

} // namespace wexa
