/*
 * Builds an email and its attachments from JSON. The email's own members are all required, while
 * its attachments are collected through a lossy list, so the two levels fail differently.
 */
#include "client/wexa_email.h"

#include "client/json_decode.h"
#include "client/lossy.h"

namespace wexa {

std::optional<WexaEmail::EmailAttachment> WexaEmail::EmailAttachment::fromJson(const QJsonValue& json)
{
    EmailAttachment attachment;
    StrictObject reader(json);
    reader.required("name", attachment.name);
    reader.optional("contentType", attachment.contentType);
    if (!reader.ok())
        return std::nullopt;
    return attachment;
}

std::optional<WexaEmail> WexaEmail::fromJson(const QJsonValue& json)
{
    WexaEmail email;
    Lossy<EmailAttachment> attachments;
    StrictObject reader(json);
    reader.required("from", email.from);
    reader.required("subject", email.subject);
    reader.required("date", email.date);
    reader.required("body", email.body);
    reader.required("messageId", email.messageId);
    reader.required("attachments", attachments);
    if (!reader.ok())
        return std::nullopt;
    // The wrapper holds just the attachments that did read, possibly none, and hands them over
    // here.
    email.attachments = std::move(attachments.values);
    return email;
}

} // namespace wexa
