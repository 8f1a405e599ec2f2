#pragma once

#include "client/booking_config.h"
#include "core/task_scope.h"

#include <QJsonValue>
#include <QList>
#include <QObject>

#include <optional>

namespace wexa {

class BookingSettings;
class Session;

// Every save of the booking settings, the link card's switch and the
// working-week card's edits alike, one at a time in the order the edits
// were made, so that the reply applied last is the reply to the edit made
// last. Each body is built when it is sent, from the settings as the last
// reply left them, so an edit made while an earlier one is in flight never
// undoes it: turning Monday off and then, before the reply, Tuesday off
// sends Tuesday's list with Monday already off. The settings last seen stand
// in while the section has none (a revisit clears them until they load
// again), so a queued day edit always carries the whole week with its
// change. Every reply that reads as
// settings replaces the shared settings; after every save, failed or not,
// saved() is emitted with the object that asked for it.
class WeekSaves : public QObject {
    Q_OBJECT

public:
    WeekSaves(Session& session, BookingSettings& settings, QObject* parent = nullptr);
    ~WeekSaves() override;

    // One setting: {key: value}. from names who asked, for saved().
    void saveSetting(const QString& key, const QJsonValue& value, const QObject* from);
    // One key of one day's hours: the whole list of days goes.
    void saveDay(int index, const QString& key, const QJsonValue& value, const QObject* from);

    // Whether a save is in flight or waiting; with from, one that it asked for.
    bool isSaving() const { return m_inFlight || !m_waiting.isEmpty(); }
    bool isSaving(const QObject* from) const;

Q_SIGNALS:
    // A save ended; stored tells whether its reply brought the settings.
    void saved(const QObject* from, bool stored);
    // An edit joined the queue or a save ended; saving is isSaving().
    void savingChanged(bool saving);

private:
    struct Edit {
        const QObject* from = nullptr;
        bool day = false;
        int index = -1;
        QString key;
        QJsonValue value;
    };

    void push(Edit edit);
    void sendNext();
    ScopedTask send(QByteArray body, const QObject* from);

    Session& m_session;
    BookingSettings& m_settings;
    std::optional<BookingConfig> m_lastSeen;
    QList<Edit> m_waiting;
    bool m_inFlight = false;
    const QObject* m_inFlightFrom = nullptr;
    TaskScope m_scope;
};

} // namespace wexa
