/*
 * Copies a JSON object into a TextMap and stops at the first member that is not a string: {"a":
 * "x", "b": 1} gives nullopt, {} an empty map.
 */
#include "client/text_map.h"

#include <QJsonObject>

namespace wexa {

std::optional<TextMap> TextMap::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    TextMap map;
    const QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.values.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace wexa
