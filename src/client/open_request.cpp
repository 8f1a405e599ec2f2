/*
 * Reads an open request from JSON through a strict reader: both members are required, and one
 * failure voids the whole.
 */
#include "client/open_request.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<OpenRequest> OpenRequest::fromJson(const QJsonValue& json)
{
    OpenRequest request;
    StrictObject reader(json);
    reader.required("url", request.url);
    reader.required("label", request.label);
    if (!reader.ok())
        return std::nullopt;
    return request;
}

} // namespace wexa
