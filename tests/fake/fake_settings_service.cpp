/*
 * Serves and changes settings at "/api/settings", kept in memory as one JSON object per account.
 * The accountOf callback picks the account from the request; until it is set, all requests share
 * one account. A PATCH is checked as a whole before it is merged, so a refused one changes
 * nothing. The route handlers share ownership of the state, which therefore lives as long as the
 * server keeps the routes, and one mutex orders their access with that of the direct methods.
 * saveState writes the shape that loadState reads.
 */
#include "fake_settings_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace wexa::fake {

namespace {

// An empty array passes, which is how a client clears a list.
bool isTextList(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return false;
    }
    return true;
}

// toObject gives an empty object for other types, so reading pair is harmless before the type
// check. Further members beside label and value are accepted.
bool isContext(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject pair = element.toObject();
        if (!element.isObject() || !pair.value(QStringLiteral("label")).isString()
            || !pair.value(QStringLiteral("value")).isString())
            return false;
    }
    return true;
}

// Null is allowed for the text settings only, where PATCH takes it as a removal. An unknown key
// never fits, so a single one refuses the whole PATCH.
bool fits(const QString& key, const QJsonValue& value)
{
    if (key == QLatin1String("displayName") || key == QLatin1String("signature")
        || key == QLatin1String("timezone") || key == QLatin1String("currency"))
        return value.isString() || value.isNull();
    if (key == QLatin1String("mutedSenders") || key == QLatin1String("vipSenders"))
        return isTextList(value);
    if (key == QLatin1String("myContext"))
        return isContext(value);
    return false;
}

// The three lists are present from the start, while text settings are absent until they are set.
QJsonObject emptySettings()
{
    return QJsonObject { { QStringLiteral("mutedSenders"), QJsonArray() },
        { QStringLiteral("vipSenders"), QJsonArray() }, { QStringLiteral("myContext"), QJsonArray() } };
}

} // namespace

struct FakeSettingsService::State {
    mutable std::mutex mutex;
    AccountOf accountOf;
    QHash<QString, QJsonObject> accounts;

    // Called with the mutex held.
    QJsonObject& of(const FakeRequest& request)
    {
        // The callback runs with the mutex held, so it must not call back into this service, which
        // would deadlock.
        const QString account = accountOf ? accountOf(request) : QString();
        auto found = accounts.find(account);
        // The first request creates the account, even a GET, so it then appears in saveState. The
        // returned reference must be used before the mutex is released, as another insertion may
        // move the entry.
        if (found == accounts.end())
            found = accounts.insert(account, emptySettings());
        return *found;
    }
};

FakeSettingsService::FakeSettingsService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    const QString path = QStringLiteral("/api/settings");
    server.route("GET", path, [state = m_state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("settings"), state->of(request) } });
    });
    server.route("PATCH", path, [state = m_state](const FakeRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        const QJsonObject changes = document.object();
        // An empty object is valid and changes nothing; an array or broken JSON is refused with
        // 422. The loop stops at the first setting that does not fit.
        bool valid = document.isObject();
        for (auto it = changes.begin(); valid && it != changes.end(); ++it)
            valid = fits(it.key(), it.value());
        if (!valid)
            return FakeReply::json(422,
                QJsonObject {
                    { QStringLiteral("error"), QStringLiteral("Those settings can't be saved.") } });
        // Taken only after the check, which needs no shared state, and held until the merge is
        // complete so that a GET never sees half of it.
        std::lock_guard lock(state->mutex);
        QJsonObject& settings = state->of(request);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // {"signature": null, "currency": "EUR"} removes the signature, stores EUR and leaves
            // the rest alone. A list replaces the old one whole; its elements are not merged.
            if (it.value().isNull())
                settings.remove(it.key());
            else
                settings.insert(it.key(), it.value());
        }
        return FakeReply::text(204, {});
    });
}

void FakeSettingsService::setAccountOf(AccountOf accountOf)
{
    std::lock_guard lock(m_state->mutex);
    m_state->accountOf = std::move(accountOf);
}

// An account not seen yet gives the default settings and, unlike a request, is not created by
// asking.
QJsonObject FakeSettingsService::settings(const QString& account) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts.value(account, emptySettings());
}

// Replaces everything the account had, since the new object starts from the defaults and is
// inserted whole.
void FakeSettingsService::seedDemo(const QString& account)
{
    QJsonObject settings = emptySettings();
    settings.insert(QStringLiteral("displayName"), QStringLiteral("Alex"));
    settings.insert(QStringLiteral("signature"), QStringLiteral("<p>Best wishes,<br><b>Alex Demo</b></p>"));
    settings.insert(QStringLiteral("timezone"), QStringLiteral("Europe/London"));
    settings.insert(QStringLiteral("currency"), QStringLiteral("GBP"));
    settings.insert(QStringLiteral("mutedSenders"),
        QJsonArray { QStringLiteral("offers@shop.example"), QStringLiteral("newsletter@news.example") });
    settings.insert(QStringLiteral("vipSenders"), QJsonArray { QStringLiteral("sam@example.com") });
    settings.insert(QStringLiteral("myContext"),
        QJsonArray { QJsonObject { { QStringLiteral("label"), QStringLiteral("Home") },
                         { QStringLiteral("value"), QStringLiteral("12 Garden Row, Bristol") } },
            QJsonObject { { QStringLiteral("label"), QStringLiteral("Accountant") },
                { QStringLiteral("value"), QStringLiteral("Jo Patel, jo@ledger.example") } } });
    std::lock_guard lock(m_state->mutex);
    m_state->accounts.insert(account, settings);
}

// The result has the form {"accounts": {"<account>": {…settings…}}}.
QJsonObject FakeSettingsService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonObject accounts;
    for (auto it = m_state->accounts.cbegin(); it != m_state->accounts.cend(); ++it)
        accounts.insert(it.key(), it.value());
    return QJsonObject { { QStringLiteral("accounts"), accounts } };
}

void FakeSettingsService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    // The loaded state replaces the current one, so accounts it does not name are gone, and a
    // state without "accounts" leaves none.
    m_state->accounts.clear();
    const QJsonObject accounts = state.value(QStringLiteral("accounts")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        m_state->accounts.insert(it.key(), it.value().toObject());
}

} // namespace wexa::fake
