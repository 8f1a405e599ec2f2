#pragma once

#include "fake_server.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace wexa::fake {

// "/api/calendar": the events that overlap the period from "from" to "to"
// (both required), in start order. The demo fills this week with timed,
// all-day and multi-day events and puts a few in the weeks around it.
class FakeDiaryService {
public:
    explicit FakeDiaryService(FakeServer& server);

    void setEvents(QList<QJsonObject> events);
    void seedDemo();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
