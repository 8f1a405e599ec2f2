/*
 * Decodes one file reference. Without an id or a name there is no file, while a missing url is
 * accepted.
 */
#include "client/answer_file.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<AnswerFile> AnswerFile::fromJson(const QJsonValue& json)
{
    AnswerFile file;
    StrictObject reader(json);
    reader.required("id", file.id);
    reader.required("name", file.name);
    reader.optional("url", file.url);
    if (!reader.ok())
        return std::nullopt;
    return file;
}

} // namespace wexa
