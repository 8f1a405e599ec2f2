#pragma once

#include "client/service_transport.h"

#include <type_traits>

namespace wexa {

// What the clients of the service's areas share. Each is a value made on the
// spot from the shared session, with one coroutine per endpoint; it keeps no
// state of its own. Every operation makes its requests before it first
// waits, so a temporary MailClient(session).operation(...) is safe.
class ServiceClient {
public:
    using Failure = ServiceFailure;
    template <typename T> using Outcome = ServiceOutcome<T>;

    explicit ServiceClient(Session& session)
        : m_transport(session)
    {
    }

protected:
    // The outcome of a request whose reply body says nothing the caller needs.
    static Result<void, Failure> withoutBody(const Result<ServiceReply, Failure>& reply)
    {
        if (!reply)
            return fail(reply.error());
        return {};
    }

    // The reply's failure, or what read makes of its body.
    template <typename Read>
    static Result<std::invoke_result_t<Read, const QByteArray&>, Failure> readBody(
        const Result<ServiceReply, Failure>& reply, Read read)
    {
        if (!reply)
            return fail(reply.error());
        return read(reply->body);
    }

    ServiceTransport m_transport;
};

} // namespace wexa
