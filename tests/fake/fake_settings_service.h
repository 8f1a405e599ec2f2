#pragma once

#include "fake_server.h"

#include <QJsonObject>

#include <memory>

namespace wexa::fake {

// "/api/settings": the user's settings, read whole and changed a few keys at
// a time. A change with an unknown key or a value of the wrong type is
// refused whole.
class FakeSettingsService {
public:
    explicit FakeSettingsService(FakeServer& server);

    QJsonObject settings() const;
    void seedDemo();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
