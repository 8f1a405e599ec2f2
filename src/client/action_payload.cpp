/*
 * Copies a JSON object into a map of loosely typed values.
 */
#include "client/action_payload.h"

#include <QtCore/QJsonValue>

namespace wexa {

ActionPayload ActionPayload::fromJson(const QJsonValue& json)
{
    // Without this check a non-object would read as an empty map, the same as {}.
    if (!json.isObject())
        return {};
    return { AnyCodable::fromJson(json).toMap() };
}

} // namespace wexa
