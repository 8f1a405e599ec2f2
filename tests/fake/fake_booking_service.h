#pragma once

#include "fake_server.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace wexa::fake {

// "/api/booking/...": the owner's booking settings (read, changed key by
// key, the link's handle checked and claimed), the public page's open times
// worked out from them, and bookings made for clients, which take their
// time off the page. Times are offered in this computer's time zone.
class FakeBookingService {
public:
    explicit FakeBookingService(FakeServer& server);

    // The settings as stored, with every key.
    QJsonObject settings() const;
    // The bookings made so far, as the requests gave them.
    QList<QJsonObject> bookings() const;
    void seedDemo();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
