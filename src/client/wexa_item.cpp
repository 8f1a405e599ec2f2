/*
 * Builds a list item from JSON, all or nothing. Nothing is derived here: an absent listId stays
 * unset even for a bill, and the amount is kept as text, not parsed.
 */
#include "client/wexa_item.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WexaItem> WexaItem::fromJson(const QJsonValue& json)
{
    WexaItem item;
    StrictObject reader(json);
    reader.required("id", item.id);
    reader.optional("listId", item.listId);
    reader.required("type", item.type);
    reader.required("title", item.title);
    reader.optional("amount", item.amount);
    reader.optional("currency", item.currency);
    reader.optional("due", item.due);
    reader.required("done", item.done);
    if (!reader.ok())
        return std::nullopt;
    return item;
}

} // namespace wexa
