#pragma once

#include "platform/web_sign_in.h"

#include <chrono>

namespace wexa {

// A sign-in in the desktop's browser that comes back over a loopback redirect:
// it listens on 127.0.0.1 on a port of the system's choosing, opens the
// provider's page through UrlOpener, answers the first request that reaches
// the port with a page telling the person to return here, and stops
// listening. That request's address is the callback. A person who never comes
// back within the patience has cancelled. When the browser cannot be opened,
// the page's address goes to whoever set PageNotOpened, and the port goes on
// listening.
class LoopbackSignIn : public WebSignIn {
public:
    static inline const QString kPath = QStringLiteral("/oauth2redirect");

    explicit LoopbackSignIn(std::chrono::milliseconds patience = std::chrono::minutes(10));

    QCoro::Task<WebSignInEnd> run(PageFor pageFor) override;

private:
    std::chrono::milliseconds m_patience;
};

} // namespace wexa
