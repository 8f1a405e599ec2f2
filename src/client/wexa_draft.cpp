/*
 * Builds a draft from JSON in which a bad id rejects the draft and other bad members fall back to
 * defaults. The cc and bcc members come in two shapes, so they are taken from the raw object and
 * passed through addresses() instead of the reader.
 */
#include "client/wexa_draft.h"

#include "client/json_decode.h"
#include "core/spaces_and_tabs.h"

#include <QJsonObject>

namespace wexa {

QStringList WexaDraft::addresses(const QJsonValue& member)
{
    if (std::optional<QStringList> list = JsonDecode<QStringList>::read(member))
        return *list;
    if (!member.isString())
        return {};
    QStringList result;
    // "a, ,b" splits into "a", " " and "b"; SkipEmptyParts keeps the blank piece, which only
    // trimming empties, so the result is "a" and "b".
    const QStringList pieces = member.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        QString address = trimSpacesAndTabs(piece);
        if (!address.isEmpty())
            result.append(std::move(address));
    }
    return result;
}

std::optional<WexaDraft> WexaDraft::fromJson(const QJsonValue& json)
{
    WexaDraft draft;
    LenientObject reader(json);
    reader.required("id", draft.id);
    // Checked before the other members are read, so that the id alone decides.
    if (!reader.ok())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    reader.field("to", draft.to);
    draft.cc = addresses(object.value(QLatin1StringView("cc")));
    draft.bcc = addresses(object.value(QLatin1StringView("bcc")));
    reader.field("subject", draft.subject);
    reader.field("body", draft.body);
    reader.field("fromLabel", draft.fromLabel);
    reader.field("status", draft.status);
    reader.field("createdAt", draft.createdAt);
    reader.field("sentAt", draft.sentAt);
    reader.field("attachments", draft.attachments);
    return draft;
}

} // namespace wexa
