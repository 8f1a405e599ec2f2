/*
 * Builds a list from JSON; all five members are required, so the defaults of system and order
 * never stand in for missing ones.
 */
#include "client/wexa_list.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WexaList> WexaList::fromJson(const QJsonValue& json)
{
    WexaList list;
    StrictObject reader(json);
    reader.required("id", list.id);
    reader.required("name", list.name);
    reader.required("kind", list.kind);
    reader.required("system", list.system);
    reader.required("order", list.order);
    if (!reader.ok())
        return std::nullopt;
    return list;
}

} // namespace wexa
