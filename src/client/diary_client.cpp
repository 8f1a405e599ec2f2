#include "client/diary_client.h"

#include "client/lossy.h"
#include "client/off_thread.h"

namespace wexa {

namespace {

// Internet date-time in UTC with whole seconds: the caller's time zone plays no part.
QString internetTime(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

DiaryClient::Outcome<QList<DiaryEvent>> DiaryClient::events(
    QDateTime from, QDateTime to, std::shared_ptr<ServiceTransport::Canceller> canceller)
{
    const ServiceTransport::Query query { { QStringLiteral("from"), internetTime(from) },
        { QStringLiteral("to"), internetTime(to) } };
    const auto reply
        = co_await m_transport.getList(QStringLiteral("/api/calendar"), query, std::move(canceller));
    if (!reply)
        co_return fail(reply.error());
    // An event that does not decode is left out; the others still show.
    auto decoding = offThread([body = reply->body] {
        return decodeEnvelope<Lossy<DiaryEvent>>(body, "events").value_or(Lossy<DiaryEvent>()).values;
    });
    co_return co_await std::move(decoding);
}

} // namespace wexa
