/*
 * Decodes one offered link, which needs both its title and its path to exist at all.
 */
#include "client/answer_link.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<AnswerLink> AnswerLink::fromJson(const QJsonValue& json)
{
    AnswerLink link;
    StrictObject reader(json);
    reader.required("title", link.title);
    reader.required("path", link.path);
    if (!reader.ok())
        return std::nullopt;
    return link;
}

} // namespace wexa
