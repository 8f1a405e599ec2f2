#pragma once

#include "client/diary_event.h"
#include "client/service_client.h"

#include <QDateTime>

namespace wexa {

// The diary.
class DiaryClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    // The events of a period, in the service's order; the two points in time
    // go as UTC with whole seconds. A canceller ends the request early.
    Outcome<QList<DiaryEvent>> events(
        QDateTime from, QDateTime to, std::shared_ptr<ServiceTransport::Canceller> canceller = {});
};

} // namespace wexa
