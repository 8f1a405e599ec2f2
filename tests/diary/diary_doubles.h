#pragma once

// What the diary and booking tests share: a signed-in stand-in, the main
// window's bindings, a clock moved by hand and an opener that records.

#include "fake_server.h"
#include "manual_clock.h"
#include "platform/url_opener.h"
#include "recording_opener.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"

#include <QJsonArray>

namespace wexa::test {

// A JSON reply after a delay.
inline fake::FakeReply later(fake::FakeReply reply, std::chrono::milliseconds delay)
{
    reply.delay = delay;
    return reply;
}

// A refusal of the service with its "error" text.
inline fake::FakeReply refusal(int status, const QString& text = QStringLiteral("No."))
{
    return fake::FakeReply::json(status, QJsonObject { { QStringLiteral("error"), text } });
}

// The requests with this method and path that reached the stand-in.
inline QList<fake::FakeRequest> requestsOf(
    const fake::FakeServer& server, const QByteArray& method, const QString& path)
{
    QList<fake::FakeRequest> found;
    for (const fake::FakeRequest& request : server.requestsTo(path)) {
        if (request.method == method)
            found.append(request);
    }
    return found;
}

} // namespace wexa::test
