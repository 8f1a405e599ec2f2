/*
 * Builds the user's settings from JSON, with label and value pairs as nested records. The four
 * texts may be absent, but the three lists must be there.
 */
#include "client/wexa_settings.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WexaSettings::ContextPair> WexaSettings::ContextPair::fromJson(const QJsonValue& json)
{
    ContextPair pair;
    StrictObject reader(json);
    reader.required("label", pair.label);
    reader.required("value", pair.value);
    if (!reader.ok())
        return std::nullopt;
    return pair;
}

std::optional<WexaSettings> WexaSettings::fromJson(const QJsonValue& json)
{
    WexaSettings settings;
    StrictObject reader(json);
    reader.optional("displayName", settings.displayName);
    reader.optional("signature", settings.signature);
    reader.optional("timezone", settings.timezone);
    reader.optional("currency", settings.currency);
    // A user with no muted senders needs an empty array here; leaving the member out fails the
    // settings.
    reader.required("mutedSenders", settings.mutedSenders);
    reader.required("vipSenders", settings.vipSenders);
    reader.required("myContext", settings.myContext);
    if (!reader.ok())
        return std::nullopt;
    return settings;
}

} // namespace wexa
