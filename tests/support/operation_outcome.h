#pragma once

#include "client/result.h"
#include "client/service_failure.h"
#include "fake_reply.h"
#include "signed_in_service.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <optional>

namespace wexa::test {

// One call of an operation of one area's client, for tables that run many
// operations alike. It gives what the call failed with, or nothing when it
// succeeded.
template <typename Client> using OperationOn = std::function<std::optional<ServiceFailure>(Client)>;

template <typename T> std::optional<ServiceFailure> failureOf(QCoro::Task<Result<T, ServiceFailure>> task)
{
    const auto result = wexa::test::waitFor(std::move(task));
    if (result)
        return std::nullopt;
    return result.error();
}

inline QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The service's refusal: a status and its "error" text.
inline fake::FakeReply errorReply(int status, const char* text)
{
    return fake::FakeReply::json(
        status, QJsonObject { { QStringLiteral("error"), QString::fromUtf8(text) } });
}

// Scripts the reply, runs the operation and checks that it failed as
// expected after exactly one request to the service.
template <typename Client>
void expectFailure(SignedInService& service, const OperationOn<Client>& operation, const QByteArray& method,
    const QString& path, fake::FakeReply reply, const ServiceFailure& expected)
{
    service.server.script(method, path, std::move(reply));
    QCOMPARE(operation(Client(service.session)), std::optional(expected));
    QCOMPARE(service.serviceRequests().size(), 1);
}

// Runs the operation against a plain success and checks the one JSON request
// it sent: method, path and body.
template <typename Client>
void expectJsonRequest(SignedInService& service, const OperationOn<Client>& operation,
    const QByteArray& method, const QString& path, const QByteArray& body)
{
    service.answer(method, path, "{}");
    QCOMPARE(operation(Client(service.session)), std::nullopt);
    const fake::FakeRequest request = service.serviceRequests().value(0);
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(compact(request.json()), body);
}

} // namespace wexa::test

Q_DECLARE_METATYPE(wexa::ServiceFailure)
Q_DECLARE_METATYPE(std::optional<wexa::ServiceFailure>)
