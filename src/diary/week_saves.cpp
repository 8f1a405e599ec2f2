/*
 * Runs edits through a queue with one request out at a time. push() appends, sendNext() takes the
 * oldest edit and builds its body, and send() awaits the reply, stores it and calls sendNext()
 * again. m_inFlight is the gate that keeps a second request from starting.
 */
#include "diary/week_saves.h"

#include "client/booking_client.h"
#include "core/left_to_finish.h"
#include "diary/booking_settings.h"
#include "diary/working_week_rules.h"

#include <algorithm>

namespace wexa {

WeekSaves::WeekSaves(Session& session, BookingSettings& settings, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_lastSeen(settings.value())
{
    // An empty value is skipped, so the copy outlives a clearing of the settings and sendNext()
    // can still build a whole week from it.
    connect(&settings, &BookingSettings::changed, this, [this] {
        if (m_settings.value())
            m_lastSeen = m_settings.value();
    });
}

WeekSaves::~WeekSaves() = default;

void WeekSaves::saveSetting(const QString& key, const QJsonValue& value, const QObject* from)
{
    push({ from, false, -1, key, value });
}

void WeekSaves::saveDay(int index, const QString& key, const QJsonValue& value, const QObject* from)
{
    push({ from, true, index, key, value });
}

bool WeekSaves::isSaving(const QObject* from) const
{
    return (m_inFlight && m_inFlightFrom == from)
        || std::ranges::any_of(m_waiting, [from](const Edit& edit) { return edit.from == from; });
}

void WeekSaves::push(Edit edit)
{
    m_waiting.append(std::move(edit));
    if (!m_inFlight)
        sendNext();
    else
        Q_EMIT savingChanged(true);
}

void WeekSaves::sendNext()
{
    if (m_inFlight)
        return; // an edit pushed from a saved() handler went out already
    if (m_waiting.isEmpty()) {
        Q_EMIT savingChanged(false);
        return;
    }
    const Edit edit = m_waiting.takeFirst();
    const QByteArray body = edit.day
        ? WorkingWeekRules::daysBody(m_settings.value() ? m_settings.value() : m_lastSeen, edit.index,
            QJsonObject { { edit.key, edit.value } })
        : WorkingWeekRules::settingBody(edit.key, edit.value);
    m_inFlight = true;
    m_inFlightFrom = edit.from;
    Q_EMIT savingChanged(true);
    m_scope.start(send(body, edit.from));
}

// The body and from are taken by value because the coroutine is suspended after sendNext() has
// returned, when references to its locals would dangle.
ScopedTask WeekSaves::send(QByteArray body, const QObject* from)
{
    const auto reply
        = co_await leftToFinish([&] { return BookingClient(m_session).saveBookingConfig(body); });
    const bool stored = reply && reply.value();
    if (stored)
        m_settings.set(*reply.value());
    // Cleared before saved() goes out, so a handler that pushes a new edit starts it at once; the
    // sendNext() below then finds the gate closed and returns.
    m_inFlight = false;
    m_inFlightFrom = nullptr;
    Q_EMIT saved(from, stored);
    sendNext();
}

} // namespace wexa
