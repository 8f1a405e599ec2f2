/*
 * Decodes an attachment with a lenient reader, using required() for the id so that an entry
 * without one is refused.
 */
#include "client/draft_attachment.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<DraftAttachment> DraftAttachment::fromJson(const QJsonValue& json)
{
    DraftAttachment attachment;
    LenientObject reader(json);
    reader.required("id", attachment.id);
    reader.field("name", attachment.name);
    if (!reader.ok())
        return std::nullopt;
    return attachment;
}

} // namespace wexa
