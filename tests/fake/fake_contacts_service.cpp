/*
 * Answers the two GET routes for contacts from JSON arrays held in memory. The route handlers and
 * the service object share one State through a shared pointer, and both sides lock its mutex
 * before touching it, so contacts can be added while requests are served. Contacts arrive through
 * addContact as given, or through addPerson, which first looks for the address. Saving and loading
 * cover the contacts and the id counter but not the types, so a service restored from a saved
 * state still needs its types added; seeding has to come before loading, which then replaces the
 * demo contacts.
 */
#include "fake_contacts_service.h"

#include <mutex>

namespace wexa::fake {

namespace {

// The two flags are written only when true, so a reader has to take a missing key as false: the
// demo's phone field has just "key", "label" and "type".
QJsonObject field(const QString& key, const QString& label, const QString& type, bool sensitive = false,
    bool isName = false)
{
    QJsonObject field {
        { QStringLiteral("key"), key },
        { QStringLiteral("label"), label },
        { QStringLiteral("type"), type },
    };
    if (sensitive)
        field.insert(QStringLiteral("sensitive"), true);
    if (isName)
        field.insert(QStringLiteral("isName"), true);
    return field;
}

} // namespace

// Owned jointly by the service and its route handlers, and freed when the last of them goes.
struct FakeContactsService::State {
    mutable std::mutex mutex;
    QJsonArray types;
    QJsonArray contacts;
    // Counts the people made by addPerson and numbers their ids; addContact leaves it alone.
    int added = 0;
};

FakeContactsService::FakeContactsService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    // The handlers capture this pointer and not the service itself, so a request that comes after
    // the service is destroyed still finds its data.
    const auto state = m_state;
    server.route("GET", QStringLiteral("/api/contacts/schema"), [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        return FakeReply::json(200,
            QJsonObject {
                { QStringLiteral("schema"), QJsonObject { { QStringLiteral("types"), state->types } } } });
    });
    server.route("GET", QStringLiteral("/api/contacts"), [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("contacts"), state->contacts } });
    });
}

void FakeContactsService::addType(QJsonObject type)
{
    std::lock_guard lock(m_state->mutex);
    m_state->types.append(type);
}

// Fills in only the keys that are absent: a contact with just "id" and "name" gains empty
// "emails", "values" and "tags", while a key that is present keeps its value, even null. Neither
// ids nor addresses are checked for duplicates here. The parameter is this call's own copy, so the
// lock is needed only for the append.
void FakeContactsService::addContact(QJsonObject contact)
{
    const QList<QPair<QString, QJsonValue>> defaults { { QStringLiteral("name"), QString() },
        { QStringLiteral("emails"), QJsonArray() }, { QStringLiteral("values"), QJsonObject() },
        { QStringLiteral("tags"), QJsonArray() } };
    for (const auto& [key, value] : defaults) {
        if (!contact.contains(key))
            contact.insert(key, value);
    }
    std::lock_guard lock(m_state->mutex);
    m_state->contacts.append(contact);
}

// The search and the append happen under one lock, so two calls with the same new address cannot
// both add it. The contact is appended directly because addContact would lock the same mutex again
// and hang; that is why the keys it would default are written out here.
bool FakeContactsService::addPerson(const QString& name, const QString& email)
{
    std::lock_guard lock(m_state->mutex);
    for (const QJsonValue& contact : std::as_const(m_state->contacts)) {
        for (const QJsonValue& known : contact[QStringLiteral("emails")].toArray()) {
            if (known.toString().compare(email, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    // The counter goes up before use, so the first id is "booked-1"; the prefix keeps these ids
    // apart from the demo's "c-1" to "c-4".
    m_state->contacts.append(
        QJsonObject { { QStringLiteral("id"), QStringLiteral("booked-%1").arg(++m_state->added) },
            { QStringLiteral("typeId"), QStringLiteral("person") }, { QStringLiteral("name"), name },
            { QStringLiteral("emails"), QJsonArray { email } },
            { QStringLiteral("values"), QJsonObject { { QStringLiteral("fullName"), name } } },
            { QStringLiteral("tags"), QJsonArray { QStringLiteral("Clients") } } });
    return true;
}

// Appends to what is there, so a second call would give each type and contact twice.
void FakeContactsService::seedDemo()
{
    const QString text = QStringLiteral("text");
    addType({ { QStringLiteral("id"), QStringLiteral("person") },
        { QStringLiteral("name"), QStringLiteral("Person") },
        { QStringLiteral("fields"),
            QJsonArray { field(QStringLiteral("fullName"), QStringLiteral("Name"), text, false, true),
                field(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("phone")),
                field(QStringLiteral("birthday"), QStringLiteral("Birthday"), QStringLiteral("date")),
                field(QStringLiteral("idNumber"), QStringLiteral("ID number"), text, true) } } });
    addType({ { QStringLiteral("id"), QStringLiteral("company") },
        { QStringLiteral("name"), QStringLiteral("Company") },
        { QStringLiteral("fields"),
            QJsonArray { field(QStringLiteral("companyName"), QStringLiteral("Name"), text, false, true),
                field(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("phone")),
                field(QStringLiteral("address"), QStringLiteral("Address"), QStringLiteral("address")),
                field(QStringLiteral("vat"), QStringLiteral("VAT number"), text),
                field(QStringLiteral("account"), QStringLiteral("Account number"), text, true) } } });

    // The note and the folder are left out altogether when not passed, as for c-3, and are not
    // sent as empty strings. A contact's "name" repeats the value of its type's field marked
    // "isName".
    const auto contact
        = [this](const QString& id, const QString& type, const QString& name, const QStringList& emails,
              const QJsonObject& values, const QStringList& tags, const std::optional<QString>& note = {},
              const std::optional<QString>& folderId = {}) {
              QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("typeId"), type },
                  { QStringLiteral("name"), name },
                  { QStringLiteral("emails"), QJsonArray::fromStringList(emails) },
                  { QStringLiteral("values"), values },
                  { QStringLiteral("tags"), QJsonArray::fromStringList(tags) } };
              if (note)
                  object.insert(QStringLiteral("note"), *note);
              if (folderId)
                  object.insert(QStringLiteral("folderId"), *folderId);
              addContact(object);
          };
    contact(QStringLiteral("c-1"), QStringLiteral("person"), QStringLiteral("Thandi Mokoena"),
        { QStringLiteral("thandi.mokoena@harbourlaw.test") },
        { { QStringLiteral("fullName"), QStringLiteral("Thandi Mokoena") },
            { QStringLiteral("phone"), QStringLiteral("+27 21 555 0142") },
            { QStringLiteral("birthday"), QStringLiteral("14 August") } },
        { QStringLiteral("Work") }, QStringLiteral("Attorney on the lease renewal."));
    // "fo-2" is the id the filing service's demo gives its second folder when it starts empty, so
    // the two demos have to stay in step.
    contact(QStringLiteral("c-2"), QStringLiteral("company"), QStringLiteral("Cape Plumbing"),
        { QStringLiteral("accounts@capeplumbing.test") },
        { { QStringLiteral("companyName"), QStringLiteral("Cape Plumbing") },
            { QStringLiteral("phone"), QStringLiteral("+27 21 555 0199") },
            { QStringLiteral("address"), QStringLiteral("12 Kloof Street, Cape Town") },
            { QStringLiteral("account"), QStringLiteral("6200 1234 567") } },
        { QStringLiteral("Home"), QStringLiteral("Suppliers") },
        QStringLiteral("Came out for the geyser in March; invoices by email."), QStringLiteral("fo-2"));
    contact(QStringLiteral("c-3"), QStringLiteral("company"), QStringLiteral("Seapoint Homes"),
        { QStringLiteral("lettings@seapointhomes.test") },
        { { QStringLiteral("companyName"), QStringLiteral("Seapoint Homes") },
            { QStringLiteral("vat"), QStringLiteral("4123456789") } },
        { QStringLiteral("Home") });
    contact(QStringLiteral("c-4"), QStringLiteral("person"), QStringLiteral("Ada Lovelace"),
        { QStringLiteral("ada@example.com"), QStringLiteral("ada.l@work.test") },
        { { QStringLiteral("fullName"), QStringLiteral("Ada Lovelace") },
            { QStringLiteral("idNumber"), QStringLiteral("8512105800089") } },
        {});
}

QJsonObject FakeContactsService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return QJsonObject { { QStringLiteral("contacts"), m_state->contacts },
        { QStringLiteral("added"), m_state->added } };
}

// A missing key gives no contacts or a count of 0, so an empty object clears both. The count has
// to come back with the contacts: after "booked-3" the next id is "booked-4", whereas a count
// restarted at 0 would hand out "booked-1" again.
void FakeContactsService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->contacts = state.value(QStringLiteral("contacts")).toArray();
    m_state->added = state.value(QStringLiteral("added")).toInt();
}

} // namespace wexa::fake
