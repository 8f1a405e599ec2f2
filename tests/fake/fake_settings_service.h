#pragma once

#include "fake_server.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace wexa::fake {

// "/api/settings": the user's settings, read whole and changed a few keys at
// a time. A change with an unknown key or a value of the wrong type is
// refused whole. With an account lookup every account has its own settings;
// without one, all share one.
class FakeSettingsService {
public:
    explicit FakeSettingsService(FakeServer& server);

    // The account a request comes from (empty: the shared settings).
    using AccountOf = std::function<QString(const FakeRequest&)>;
    void setAccountOf(AccountOf accountOf);

    QJsonObject settings(const QString& account = {}) const;
    void seedDemo(const QString& account = {});

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
