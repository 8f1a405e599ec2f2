#pragma once

#include "fake_server.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace wexa::fake {

// "/api/inbound/address", "/api/inbound/handshake" and
// "/api/connections/imap": the user's inbound address with its forwarding
// guide, local parts checked and claimed, the test-mail handshake (the mail
// "arrives" a moment after the sender address is given) and a mailbox
// connected by IMAP. The app password is checked for presence and then
// forgotten: it is never stored or echoed.
class FakeInboundService {
public:
    static inline const QString kDomain = QStringLiteral("in.wexa.test");

    struct Mailbox {
        QString email;
        QString host;
    };

    explicit FakeInboundService(FakeServer& server);

    // How long after the sender address is given the test mail arrives.
    void setArrivalDelay(std::chrono::milliseconds delay);
    std::optional<QString> address() const;
    std::optional<Mailbox> mailbox() const;
    void seedDemo();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
