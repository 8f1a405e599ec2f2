/*
 * Builds a notification from JSON, all or nothing. Only id, title, status and createdAt must be
 * present; the status text is taken as it comes, without a check against known values.
 */
#include "client/wexa_notification.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WexaNotification> WexaNotification::fromJson(const QJsonValue& json)
{
    WexaNotification notification;
    StrictObject reader(json);
    reader.required("id", notification.id);
    reader.required("title", notification.title);
    reader.optional("detail", notification.detail);
    reader.optional("from", notification.from);
    reader.optional("subject", notification.subject);
    reader.optional("group", notification.group);
    // The flags stay three-valued: an absent one is unset, which callers can tell from an explicit
    // false.
    reader.optional("reply", notification.reply);
    reader.optional("bill", notification.bill);
    reader.optional("calendar", notification.calendar);
    reader.optional("sourceObsId", notification.sourceObsId);
    reader.optional("confirmTask", notification.confirmTask);
    reader.optional("fromWexa", notification.fromWexa);
    reader.required("status", notification.status);
    reader.required("createdAt", notification.createdAt);
    if (!reader.ok())
        return std::nullopt;
    return notification;
}

} // namespace wexa
