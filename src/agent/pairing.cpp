/*
 * Exchanges a pairing code for credentials over HTTP and keeps them as JSON in the keychain.
 * pair() hands an accepted reply to save(), which writes a second account first and the main one
 * after it, so an interrupted replacement still leaves a complete set. stored() looks in the same
 * two places and forget() empties both. The coroutines hold a weak pointer to m_alive, since it
 * can still be tested when the object is gone.
 */
#include "agent/pairing.h"

#include "client/json_decode.h"
#include "client/keychain.h"
#include "client/owned_reply.h"
#include "client/service_address.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace wexa {

namespace {

// Absent and undecodable text both give nothing, so stored() goes on to the incoming account in
// either case.
std::optional<Pairing::Credentials> decodeCredentials(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return decodeJson<Pairing::Credentials>(text->toUtf8());
}

// What the service answers a pairing with; other keys are ignored.
struct PairingReply {
    QString machineId;
    QString machineName;
    QString apiKey;

    static std::optional<PairingReply> fromJson(const QJsonValue& json)
    {
        PairingReply reply;
        StrictObject r(json);
        r.required("machineId", reply.machineId);
        r.required("machineName", reply.machineName);
        r.required("apiKey", reply.apiKey);
        // Checked once after all the reads: one field that fails rejects the whole reply.
        if (!r.ok())
            return std::nullopt;
        return reply;
    }
};

} // namespace

std::optional<Pairing::Credentials> Pairing::Credentials::fromJson(const QJsonValue& json)
{
    Credentials credentials;
    StrictObject r(json);
    r.required("apiKey", credentials.apiKey);
    r.required("machineId", credentials.machineId);
    r.required("machineName", credentials.machineName);
    if (!r.ok())
        return std::nullopt;
    return credentials;
}

// The keys must match those in fromJson(); a change to one side makes credentials already stored
// unreadable.
QJsonObject Pairing::Credentials::toJson() const
{
    return QJsonObject { { QStringLiteral("apiKey"), apiKey }, { QStringLiteral("machineId"), machineId },
        { QStringLiteral("machineName"), machineName } };
}

Pairing::Pairing(Keychain& keychain, NetworkSource network)
    : m_keychain(keychain)
    , m_network(std::move(network))
{
}

QCoro::Task<Pairing::Outcome> Pairing::pair(QString code, QUrl api, QString version)
{
    const std::weak_ptr<bool> alive = m_alive;
    QNetworkRequest request(ServiceAddress::join(api, QStringLiteral("/api/agent/pair")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(std::chrono::milliseconds(kTimeout).count()));
    // A redirect to another origin fails, so the code is not carried there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    const QJsonObject body { { QStringLiteral("code"), code },
        { QStringLiteral("platform"), QStringLiteral("linux") },
        { QStringLiteral("agentVersion"), version } };

    OwnedReply reply(m_network.get().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    // The transfer timeout acts when no bytes move for 60 seconds; this wait ends after 65 seconds
    // in total, however slowly bytes arrive.
    co_await qCoro(reply.get()).waitForFinished(kTimeout + std::chrono::seconds(5));
    // The reply can go with its network manager during the wait, so its existence is tested before
    // anything else.
    if (!reply || !reply->isFinished() || reply.isTransportFailure() || reply.httpStatus() != 200)
        co_return Outcome::Refused;
    const std::optional<PairingReply> answer = decodeJson<PairingReply>(reply->readAll());
    if (!answer)
        co_return Outcome::Refused;
    // Named rather than built inside the co_await: GCC 12 destroys such
    // temporaries twice.
    Credentials credentials { answer->apiKey, answer->machineId, answer->machineName };
    // The service has already accepted the code here, so the outcome is NotStored rather than
    // Refused.
    if (alive.expired())
        co_return Outcome::NotStored;
    const bool stored = co_await save(std::move(credentials));
    co_return stored ? Outcome::Paired : Outcome::NotStored;
}

QCoro::Task<std::optional<Pairing::Credentials>> Pairing::stored()
{
    const std::weak_ptr<bool> alive = m_alive;
    if (std::optional<Credentials> credentials = decodeCredentials(co_await m_keychain.string(kAccount)))
        co_return credentials;
    if (alive.expired())
        co_return std::nullopt;
    // A replacement that stopped half-way: the new credentials are complete.
    co_return decodeCredentials(co_await m_keychain.string(kIncomingAccount));
}

QCoro::Task<bool> Pairing::save(Credentials credentials)
{
    // Values are named rather than converted inside a co_await: GCC 12
    // destroys such temporaries twice.
    const std::optional<QString> json
        = QString::fromUtf8(QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
    const std::optional<QString> none;
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_keychain.set(json, kIncomingAccount);
    if (alive.expired())
        co_return false;
    // The read-back decides whether the write worked. On a mismatch the incoming copy is removed,
    // so stored() does not find a partial one later; kAccount has not been touched.
    if (co_await m_keychain.string(kIncomingAccount) != json) {
        if (!alive.expired())
            co_await m_keychain.set(none, kIncomingAccount);
        co_return false;
    }
    if (alive.expired())
        co_return false;
    co_await m_keychain.set(json, kAccount);
    // Should the final write fail, the incoming copy still holds them.
    if (alive.expired())
        co_return true;
    // The incoming copy goes only once the main account returns the same text.
    if (co_await m_keychain.string(kAccount) == json && !alive.expired())
        co_await m_keychain.set(none, kIncomingAccount);
    co_return true;
}

QCoro::Task<> Pairing::forget()
{
    const std::weak_ptr<bool> alive = m_alive;
    // Both accounts are cleared, because stored() would otherwise bring the credentials back from
    // the incoming one.
    co_await m_keychain.set(std::nullopt, kAccount);
    if (!alive.expired())
        co_await m_keychain.set(std::nullopt, kIncomingAccount);
}

} // namespace wexa
