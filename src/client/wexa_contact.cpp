/*
 * Builds a contact from JSON, all or nothing: one check after the last read decides whether the
 * filled contact is returned.
 */
#include "client/wexa_contact.h"

#include "client/json_decode.h"
#include "client/text_map.h"

namespace wexa {

std::optional<WexaContact> WexaContact::fromJson(const QJsonValue& json)
{
    WexaContact contact;
    TextMap values;
    StrictObject reader(json);
    reader.required("id", contact.id);
    reader.required("typeId", contact.typeId);
    reader.required("name", contact.name);
    reader.required("emails", contact.emails);
    reader.required("values", values);
    reader.optional("folderId", contact.folderId);
    reader.required("tags", contact.tags);
    reader.optional("note", contact.note);
    if (!reader.ok())
        return std::nullopt;
    // The map was read through a wrapper type; only its inner map goes into the contact.
    contact.values = std::move(values.values);
    return contact;
}

} // namespace wexa
