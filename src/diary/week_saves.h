#pragma once

#include "core/task_scope.h"

#include <QJsonValue>
#include <QList>
#include <QObject>

namespace wexa {

class BookingSettings;
class Session;

// The working-week card's saves, one at a time in the order the edits were
// made. Each body is built when it is sent, from the settings as the last
// reply left them, so an edit made while an earlier one is in flight never
// undoes it: turning Monday off and then, before the reply, Tuesday off
// sends Tuesday's list with Monday already off. Every reply that reads as
// settings replaces the shared settings; after every save, failed or not,
// saved() is emitted.
class WeekSaves : public QObject {
    Q_OBJECT

public:
    WeekSaves(Session& session, BookingSettings& settings, QObject* parent = nullptr);
    ~WeekSaves() override;

    // One setting: {key: value}.
    void saveSetting(const QString& key, const QJsonValue& value);
    // One key of one day's hours: the whole list of days goes.
    void saveDay(int index, const QString& key, const QJsonValue& value);

    // Whether a save is in flight or waiting.
    bool isSaving() const { return m_inFlight || !m_waiting.isEmpty(); }

Q_SIGNALS:
    void saved();
    void savingChanged(bool saving);

private:
    struct Edit {
        bool day = false;
        int index = -1;
        QString key;
        QJsonValue value;
    };

    void push(Edit edit);
    void sendNext();
    ScopedTask send(QByteArray body);

    Session& m_session;
    BookingSettings& m_settings;
    QList<Edit> m_waiting;
    bool m_inFlight = false;
    TaskScope m_scope;
};

} // namespace wexa
