#pragma once

#include "fake_server.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace wexa::fake {

// "/api/inbound/address", "/api/inbound/handshake" and
// "/api/connections/imap": the user's inbound address with its forwarding
// guide, local parts checked and claimed, the test-mail handshake and a
// mailbox connected by IMAP. The test mail "arrives" a moment after the
// sender address is given, or at the few-th look for it once an address is
// held (from the account's own address). The app password is checked for
// presence and then forgotten: it is never stored or echoed. With an account
// lookup every account has its own state; without one, all share one.
class FakeInboundService {
public:
    static inline const QString kDomain = QStringLiteral("in.wexa.test");

    struct Mailbox {
        QString email;
        QString host;
    };

    explicit FakeInboundService(FakeServer& server);

    // The account a request comes from (empty: the shared state).
    using AccountOf = std::function<QString(const FakeRequest&)>;
    void setAccountOf(AccountOf accountOf);

    // How long after the sender address is given the test mail arrives.
    void setArrivalDelay(std::chrono::milliseconds delay);
    // At which look for it (GET "/api/inbound/handshake", counted from 1
    // since the address was claimed) the test mail arrives unasked.
    void setArrivalPolls(int polls);
    std::optional<QString> address(const QString& account = {}) const;
    std::optional<Mailbox> mailbox(const QString& account = {}) const;
    bool ready(const QString& account = {}) const;
    // An address with forwarding switched on, for that account.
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
