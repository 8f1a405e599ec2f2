#include "diary/week_saves.h"

#include "client/booking_client.h"
#include "diary/booking_settings.h"
#include "diary/working_week_rules.h"

namespace wexa {

WeekSaves::WeekSaves(Session& session, BookingSettings& settings, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
{
}

WeekSaves::~WeekSaves() = default;

void WeekSaves::saveSetting(const QString& key, const QJsonValue& value) { push({ false, -1, key, value }); }

void WeekSaves::saveDay(int index, const QString& key, const QJsonValue& value)
{
    push({ true, index, key, value });
}

void WeekSaves::push(Edit edit)
{
    const bool was = isSaving();
    m_waiting.append(std::move(edit));
    if (!was)
        Q_EMIT savingChanged(true);
    if (!m_inFlight)
        sendNext();
}

void WeekSaves::sendNext()
{
    if (m_waiting.isEmpty()) {
        Q_EMIT savingChanged(false);
        return;
    }
    const Edit edit = m_waiting.takeFirst();
    const QByteArray body = edit.day
        ? WorkingWeekRules::daysBody(m_settings.value(), edit.index, QJsonObject { { edit.key, edit.value } })
        : WorkingWeekRules::settingBody(edit.key, edit.value);
    m_inFlight = true;
    m_scope.start(send(body));
}

ScopedTask WeekSaves::send(QByteArray body)
{
    const auto reply = co_await BookingClient(m_session).saveBookingConfig(body);
    if (reply && reply.value())
        m_settings.set(*reply.value());
    m_inFlight = false;
    Q_EMIT saved();
    sendNext();
}

} // namespace wexa
