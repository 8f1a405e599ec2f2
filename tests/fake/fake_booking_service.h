#pragma once

#include "fake_server.h"

#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>

namespace wexa::fake {

// "/api/booking/...": the owner's booking settings (read, changed key by
// key, the link's handle checked and claimed), the public page's open times
// worked out from them, and bookings made for clients, which take their
// time off the page. Times are offered in the owner's time zone.
class FakeBookingService {
public:
    // Adds a booked client to the owner's contacts; says whether they were new.
    using ContactsBook = std::function<bool(const QString& name, const QString& email)>;
    // The time zone of the account a request comes from, empty when it has none.
    using TimeZoneOf = std::function<QString(const FakeRequest&)>;

    explicit FakeBookingService(FakeServer& server);

    // Without a book, clients are remembered here alone.
    void setContactsBook(ContactsBook addContact);
    // Without one, or for an account without a valid zone, times are in this
    // computer's time zone.
    void setTimeZoneOf(TimeZoneOf timeZoneOf);

    // The settings as stored, with every key.
    QJsonObject settings() const;
    // The bookings made so far, as the requests gave them.
    QList<QJsonObject> bookings() const;
    void seedDemo();

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
