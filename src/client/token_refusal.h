#pragma once

#include <QByteArray>

namespace wexa {

// Whether a reply of the identity service's token endpoint refuses the stored
// session itself: the refresh token is invalid, expired or revoked, or its
// user is disabled or deleted. Only then is the session thrown away. Every
// other reply without a token (rate limits, time-outs, a wrong API key, a
// server fault, a page from a proxy) says nothing about the session.
class TokenRefusal {
public:
    static bool refusesSession(int status, const QByteArray& body);
};

} // namespace wexa
