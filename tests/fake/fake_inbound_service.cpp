/*
 * Plays the part of inbound mail setup: claiming an address, waiting for a first forwarded
 * message, and connecting a mailbox over IMAP. No mail moves; each step only changes a record kept
 * per account in a shared State. A client claims an address, may name the sender it will forward
 * from, and then polls the handshake until a message counts as arrived, either some time after the
 * sender was named or after enough polls. That marks the account ready, which the address endpoint
 * then reports. Handlers and setters share one mutex.
 */
#include "fake_inbound_service.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace wexa::fake {

namespace {

QJsonObject error(const QString& text) { return QJsonObject { { QStringLiteral("error"), text } }; }

// A fixed guide, sent along with an address once the account has claimed one.
QJsonObject forwardingGuide()
{
    return QJsonObject {
        { QStringLiteral("provider"), QStringLiteral("Example Mail") },
        { QStringLiteral("steps"),
            QJsonArray { QStringLiteral("Open Settings and choose Forwarding."),
                QStringLiteral("Add your Wexa address as a forwarding address."),
                QStringLiteral("Choose \u201cKeep a copy in the inbox\u201d and save.") } },
        { QStringLiteral("settingsUrl"), QStringLiteral("https://mail.example.com/settings/forwarding") },
        { QStringLiteral("selfConfirms"), true },
    };
}

// Gives the reason a name can't be used, or nothing if it can. Checking and claiming both call it,
// so they agree on the answer.
std::optional<QString> localProblem(const QString& local)
{
    // One character at each end and 1 to 30 between them make 3 to 32 in all: "a.b" passes, while
    // "ab", ".ab" and "Abc" fail. The pattern is anchored, so the whole name has to fit.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9._-]{1,30}[a-z0-9]")));
    // A fixed list, so the refusal can be brought about at will, for example with "taken".
    static const QSet<QString> taken { QStringLiteral("admin"), QStringLiteral("hello"),
        QStringLiteral("info"), QStringLiteral("support"), QStringLiteral("taken") };
    if (!shape.match(local).hasMatch())
        return QStringLiteral("Use 3 to 32 small letters, digits, dots or dashes.");
    if (taken.contains(local))
        return QStringLiteral("That address is taken.");
    return std::nullopt;
}

bool looksLikeEmail(const QString& text)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s]+")));
    return shape.match(text).hasMatch();
}

} // namespace

struct FakeInboundService::State {
    struct Account {
        std::optional<QString> address;
        bool ready = false;
        std::optional<QString> expectedSender;
        // Has a meaning only while expectedSender is set.
        std::chrono::steady_clock::time_point expectedSince;
        int looks = 0; // handshake requests since the address was claimed
        std::optional<Mailbox> mailbox;
    };

    mutable std::mutex mutex;
    // Maps a request to its account name. It is called with the mutex held, so it must not call
    // back into this service, or it would deadlock. While it is unset, all requests share the
    // account with the empty name.
    AccountOf accountOf;
    std::chrono::milliseconds arrivalDelay { 3000 };
    int arrivalPolls = 3;
    // Records appear on an account's first request. A reference from of() holds only until another
    // record is inserted, so take it once per request, under the lock.
    QHash<QString, Account> accounts;

    // Called with the mutex held.
    Account& of(const FakeRequest& request) { return accounts[accountOf ? accountOf(request) : QString()]; }
    // Only works out the name and inserts nothing, so it can be called while a reference from of()
    // is in use.
    QString nameOf(const FakeRequest& request) const { return accountOf ? accountOf(request) : QString(); }
};

FakeInboundService::FakeInboundService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    const QString addressPath = QStringLiteral("/api/inbound/address");
    const QString handshakePath = QStringLiteral("/api/inbound/handshake");

    server.route("GET", addressPath, [state = m_state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        const State::Account& account = state->of(request);
        // With "check" the request asks about a name and claims nothing; without it, the reply
        // describes the account's own address.
        if (request.hasQueryItem(QStringLiteral("check"))) {
            const QString local = request.queryValue(QStringLiteral("check"));
            const std::optional<QString> problem = localProblem(local);
            QJsonObject check { { QStringLiteral("available"), !problem } };
            if (problem)
                check.insert(QStringLiteral("reason"), *problem);
            else
                check.insert(QStringLiteral("address"), local + QLatin1Char('@') + kDomain);
            return FakeReply::json(200, check);
        }
        QJsonObject inbound { { QStringLiteral("ready"), account.ready } };
        if (account.address) {
            inbound.insert(QStringLiteral("address"), *account.address);
            inbound.insert(QStringLiteral("guide"), forwardingGuide());
        }
        return FakeReply::json(200, inbound);
    });

    server.route("POST", addressPath, [state = m_state](const FakeRequest& request) {
        const QString local = request.json().value(QStringLiteral("local")).toString();
        // A refusal is a normal 200 reply with "ok" false and a reason. It comes before the lock
        // because the check needs no shared state.
        if (const std::optional<QString> problem = localProblem(local))
            return FakeReply::json(
                200, QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("reason"), *problem } });
        std::lock_guard lock(state->mutex);
        State::Account& account = state->of(request);
        account.address = local + QLatin1Char('@') + kDomain;
        // A new address has to be confirmed again, so readiness and the poll count start over. A
        // sender named earlier stays awaited.
        account.ready = false;
        account.looks = 0;
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("address"), *account.address } });
    });

    server.route("POST", handshakePath, [state = m_state](const FakeRequest& request) {
        const QString email = request.json().value(QStringLiteral("email")).toString();
        if (!looksLikeEmail(email))
            return FakeReply::json(200,
                QJsonObject { { QStringLiteral("ok"), false },
                    { QStringLiteral("reason"),
                        QStringLiteral("That doesn't look like an email address.") } });
        std::lock_guard lock(state->mutex);
        State::Account& account = state->of(request);
        account.expectedSender = email;
        // Naming a sender again restarts the wait. The steady clock keeps changes to the system
        // time from shortening or stretching it.
        account.expectedSince = std::chrono::steady_clock::now();
        return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } });
    });

    server.route("GET", handshakePath, [state = m_state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        State::Account& account = state->of(request);
        // Counted before the test below, so with arrivalPolls at 3 the third poll finds the
        // message. Polls made before an address is claimed don't count.
        if (account.address)
            ++account.looks;
        // Two ways for the message to arrive. A named sender needs no claimed address, just the
        // delay: with 3000 ms, a poll after 2 seconds finds nothing and one after 3 does. Without
        // a named sender, the polls alone decide, which lets a client that skipped that step
        // finish too.
        const bool expected = account.expectedSender
            && std::chrono::steady_clock::now() - account.expectedSince >= state->arrivalDelay;
        const bool unasked = account.address && account.looks >= state->arrivalPolls;
        if (!expected && !unasked)
            return FakeReply::json(200, QJsonObject { { QStringLiteral("found"), false } });
        account.ready = true;
        // The named sender comes first, then the account name, and the sample address if that name
        // is empty.
        QString sender = account.expectedSender.value_or(state->nameOf(request));
        if (sender.isEmpty())
            sender = QStringLiteral("you@example.com");
        return FakeReply::json(
            200, QJsonObject { { QStringLiteral("found"), true }, { QStringLiteral("email"), sender } });
    });

    server.route(
        "POST", QStringLiteral("/api/connections/imap"), [state = m_state](const FakeRequest& request) {
            const QJsonObject body = request.json();
            const QString email = body.value(QStringLiteral("email")).toString();
            // The password only has to be there: it is neither tried against a server nor stored.
            if (!looksLikeEmail(email) || body.value(QStringLiteral("password")).toString().isEmpty())
                return FakeReply::json(
                    400, error(QStringLiteral("Enter your email address and an app password.")));
            QString host = body.value(QStringLiteral("host")).toString().trimmed();
            if (host.isEmpty())
                host = QStringLiteral("imap.") + email.section(QLatin1Char('@'), 1);
            std::lock_guard lock(state->mutex);
            // Replaces a mailbox connected earlier, so an account has one at most.
            state->of(request).mailbox = Mailbox { email, host };
            return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } });
        });
}

void FakeInboundService::setAccountOf(AccountOf accountOf)
{
    std::lock_guard lock(m_state->mutex);
    m_state->accountOf = std::move(accountOf);
}

void FakeInboundService::setArrivalDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_state->mutex);
    // Applies at once to senders already awaited, because the handshake compares the elapsed time
    // with the delay on each poll.
    m_state->arrivalDelay = delay;
}

void FakeInboundService::setArrivalPolls(int polls)
{
    std::lock_guard lock(m_state->mutex);
    m_state->arrivalPolls = polls;
}

std::optional<QString> FakeInboundService::address(const QString& account) const
{
    std::lock_guard lock(m_state->mutex);
    // Reads a copy, so asking about an unknown account gives no address and adds no record.
    return m_state->accounts.value(account).address;
}

std::optional<FakeInboundService::Mailbox> FakeInboundService::mailbox(const QString& account) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts.value(account).mailbox;
}

bool FakeInboundService::ready(const QString& account) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts.value(account).ready;
}

void FakeInboundService::seedDemo(const QString& account)
{
    std::lock_guard lock(m_state->mutex);
    // Creates the record if needed and skips the handshake; the other fields of an existing record
    // stay as they are.
    State::Account& demo = m_state->accounts[account];
    demo.address = QStringLiteral("demo@") + kDomain;
    demo.ready = true;
}

QJsonObject FakeInboundService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonObject accounts;
    for (auto it = m_state->accounts.cbegin(); it != m_state->accounts.cend(); ++it) {
        // Unset values are left out rather than saved as empty text, so loadState() can tell them
        // apart. The time a sender was named is not saved.
        QJsonObject account { { QStringLiteral("ready"), it->ready },
            { QStringLiteral("looks"), it->looks } };
        if (it->address)
            account.insert(QStringLiteral("address"), *it->address);
        if (it->expectedSender)
            account.insert(QStringLiteral("expectedSender"), *it->expectedSender);
        if (it->mailbox)
            account.insert(QStringLiteral("mailbox"),
                QJsonObject { { QStringLiteral("email"), it->mailbox->email },
                    { QStringLiteral("host"), it->mailbox->host } });
        accounts.insert(it.key(), account);
    }
    return QJsonObject { { QStringLiteral("accounts"), accounts } };
}

void FakeInboundService::loadState(const QJsonObject& state)
{
    // Gives text only if the key holds a string; a missing key or another type leaves the value
    // unset.
    const auto text = [](const QJsonObject& object, const QString& key) {
        const QJsonValue value = object.value(key);
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    std::lock_guard lock(m_state->mutex);
    // Accounts that the saved state doesn't list are dropped.
    m_state->accounts.clear();
    const QJsonObject accounts = state.value(QStringLiteral("accounts")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QJsonObject saved = it.value().toObject();
        State::Account account;
        account.address = text(saved, QStringLiteral("address"));
        account.ready = saved.value(QStringLiteral("ready")).toBool();
        // A sender still awaited is awaited afresh.
        account.expectedSender = text(saved, QStringLiteral("expectedSender"));
        // A steady clock reading means nothing in another run, so the whole arrival delay passes
        // again, 3000 ms by default. The poll count does carry over.
        account.expectedSince = std::chrono::steady_clock::now();
        account.looks = saved.value(QStringLiteral("looks")).toInt();
        if (saved.value(QStringLiteral("mailbox")).isObject()) {
            const QJsonObject mailbox = saved.value(QStringLiteral("mailbox")).toObject();
            account.mailbox = Mailbox { mailbox.value(QStringLiteral("email")).toString(),
                mailbox.value(QStringLiteral("host")).toString() };
        }
        m_state->accounts.insert(it.key(), account);
    }
}

} // namespace wexa::fake
