#pragma once

#include "client/service_client.h"
#include "client/wexa_settings.h"

namespace wexa {

// The user's settings.
class SettingsClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    // All of them; an unreadable reply is "Couldn't load your settings.".
    Outcome<WexaSettings> settings();
    // One section saved as the JSON object of its keys (a refusal of any
    // status is "Couldn't save that.").
    Outcome<void> saveSettings(QByteArray json);
};

} // namespace wexa
