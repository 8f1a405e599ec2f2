/*
 * Builds a filed document's record from JSON, with a nested record of what was extracted from it.
 * Only id, folderId and name must be there; the rest may be absent, but every member read counts
 * towards the single check at the end.
 */
#include "client/wexa_filed_file.h"

#include "client/json_decode.h"
#include "client/text_map.h"

namespace wexa {

std::optional<WexaFiledFile::Extracted> WexaFiledFile::Extracted::fromJson(const QJsonValue& json)
{
    Extracted extracted;
    std::optional<TextMap> fields;
    StrictObject reader(json);
    reader.optional("docType", extracted.docType);
    reader.optional("summary", extracted.summary);
    reader.optional("fields", fields);
    if (!reader.ok())
        return std::nullopt;
    // An absent map leaves the field unset, while an empty one sets it to an empty map, so the two
    // stay distinguishable.
    if (fields)
        extracted.fields = std::move(fields->values);
    return extracted;
}

std::optional<WexaFiledFile> WexaFiledFile::fromJson(const QJsonValue& json)
{
    WexaFiledFile file;
    StrictObject reader(json);
    reader.required("id", file.id);
    reader.required("folderId", file.folderId);
    reader.required("name", file.name);
    reader.optional("contentType", file.contentType);
    reader.optional("from", file.from);
    reader.optional("subject", file.subject);
    reader.optional("emailDate", file.emailDate);
    reader.optional("docType", file.docType);
    reader.optional("version", file.version);
    reader.optional("archived", file.archived);
    reader.optional("extracted", file.extracted);
    if (!reader.ok())
        return std::nullopt;
    return file;
}

} // namespace wexa
