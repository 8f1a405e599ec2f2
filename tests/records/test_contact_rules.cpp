/*
 * Checks the rules that turn contacts into what a person sees: group chips, the filtered and
 * sorted list, what is being viewed, initials, masks, detail fields and mail links. The contacts
 * are built in memory and handed straight to the functions, so no server or window takes part.
 * Most checks come in pairs: Qt Test runs the slot ending in _data to fill a table, then runs its
 * partner once per row. Where order depends on collation, en_US is passed in, so the machine's own
 * locale has no say.
 */
#include "records/contact_rules.h"

#include <QTest>

using namespace wexa;

namespace {

// Builds a contact of type "person" from just the parts a case is about; the rest stays empty.
WexaContact contact(const QString& id, const QString& name, const QStringList& tags = {},
    const QStringList& emails = {}, const QMap<QString, QString>& values = {})
{
    WexaContact contact;
    contact.id = id;
    contact.typeId = QStringLiteral("person");
    contact.name = name;
    contact.tags = tags;
    contact.emails = emails;
    contact.values = values;
    return contact;
}

// Reduces contacts to their ids in the same order, so one comparison checks both which contacts
// came and how they are sorted.
QStringList ids(const QList<WexaContact>& contacts)
{
    QStringList ids;
    for (const WexaContact& contact : contacts)
        ids.append(contact.id);
    return ids;
}

// The same word in two encodings: four UTF-16 units with a single é, or five with an e and a
// combining accent. QString's == finds them different, so a rule that treats them as one must
// compare by canonical equivalence.
const QString kCafeComposed = QStringLiteral("Caf\u00e9");
const QString kCafeDecomposed = QStringLiteral("Cafe\u0301");

} // namespace

class TestContactRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsAreDistinctTagsInCollationOrder()
    {
        // Eight tags go in and six groups come out: the second "work" and the decomposed spelling
        // of the accented word each fall together with one already met.
        const QList<WexaContact> contacts { contact("1", "a", { "work", "Zulu", kCafeComposed }),
            contact("2", "b", { "Work", "alpha", "work" }),
            contact("3", "c", { kCafeDecomposed, "Éclair" }) };
        const QStringList groups = ContactRules::groups(contacts, QLocale(QStringLiteral("en_US")));
        // One chip per canonically equal tag; both letter cases keep their own, side by side.
        QCOMPARE(groups.size(), 6);
        // The merged group must carry the composed spelling, the one the first contact brings.
        // "Éclair" stands before "work", where plain code point order would put it after "Zulu".
        QCOMPARE(groups.mid(0, 3), QStringList({ "alpha", kCafeComposed, "Éclair" }));
        // Compared as a set, since which of "work" and "Work" comes first is left open. The size
        // check above returns on failure, so these iterators stay in range.
        QCOMPARE(QSet<QString>(groups.begin() + 3, groups.begin() + 5), QSet<QString>({ "work", "Work" }));
        QCOMPARE(groups.last(), QStringLiteral("Zulu"));
    }

    void shown_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("ids");
        // An empty group column means no group is chosen. The contact without a name sorts first,
        // and "Ada Lovelace" comes before "adam".
        QTest::newRow("everyone, by name")
            << ""
            << "" << QStringList { "empty", "ada", "ADAM", "bob", "bob2", "zed" };
        QTest::newRow("spaces only filter nothing")
            << " \t "
            << "" << QStringList { "empty", "ada", "ADAM", "bob", "bob2", "zed" };
        QTest::newRow("capitals and spaces around") << "  LOVE\t"
                                                    << "" << QStringList { "ada" };
        // "love" alone would find Ada. The line break stays part of the query, and no contact's
        // text holds it.
        QTest::newRow("line breaks are not trimmed") << "love\n"
                                                     << "" << QStringList {};
        QTest::newRow("by address") << "b@x.test"
                                    << "" << QStringList { "bob" };
        QTest::newRow("by tag") << "suppl"
                                << "" << QStringList { "bob2" };
        QTest::newRow("by sensitive value") << "8512"
                                            << "" << QStringList { "zed" };
        QTest::newRow("across the name and first address") << "lovelace ada@"
                                                           << "" << QStringList { "ada" };
        QTest::newRow("canonically equal query") << "cafe\u0301"
                                                 << "" << QStringList { "zed" };
        // Letter case counts for groups though not for queries: "Work" leaves out Ada, whose tag
        // is "work".
        QTest::newRow("group is exact") << ""
                                        << "Work" << QStringList { "ADAM" };
        QTest::newRow("other case is its own group") << ""
                                                     << "work" << QStringList { "ada" };
        // Both conditions must hold: "bob" alone finds two contacts, and the group keeps the one
        // tagged "Suppliers".
        QTest::newRow("group and query") << "bob"
                                         << "Suppliers" << QStringList { "bob2" };
        QTest::newRow("decomposed group") << "" << kCafeDecomposed << QStringList { "zed" };
    }
    void shown()
    {
        QFETCH(QString, query);
        QFETCH(QString, group);
        QFETCH(QStringList, ids);
        // Listed out of name order, so the expected order can only come from sorting.
        const QList<WexaContact> contacts { contact("zed", "Zed", { kCafeComposed }, {},
                                                { { "idNumber", "8512105800089" } }),
            contact("bob", "bob", { "Home" }, { "b@x.test" }),
            contact("ada", "Ada Lovelace", { "work" }, { "ada@x.test" }),
            contact("bob2", "Bob", { "Home", "Suppliers" }), contact("ADAM", "adam", { "Work" }),
            contact("empty", "") };
        const std::optional<QString> chosen = group.isEmpty() ? std::nullopt : std::optional<QString>(group);
        // The fetched column named ids hides the helper here, hence the leading colons.
        QCOMPARE(::ids(ContactRules::shown(contacts, query, chosen, QLocale(QStringLiteral("en_US")))), ids);
    }

    void viewing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("emails");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("detail");
        QTest::newRow("name and address") << "Ada" << QStringList { "a@x.test" } << "Ada"
                                          << "Their email address is a@x.test.";
        // An empty address is passed over, and the first real one serves both as the label, for
        // want of a name, and in the detail.
        QTest::newRow("first non-empty address") << "" << QStringList { "", "b@x.test" } << "b@x.test"
                                                 << "Their email address is b@x.test.";
        QTest::newRow("nothing") << "" << QStringList { "" } << "a contact"
                                 << "";
    }
    void viewing()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, emails);
        QFETCH(QString, label);
        QFETCH(QString, detail);
        const Viewing viewing = ContactRules::viewing(contact("1", name, {}, emails));
        QCOMPARE(viewing.surface, QStringLiteral("Contacts"));
        QCOMPARE(viewing.label, std::optional<QString>(label));
        // An empty detail in the table stands for no detail at all; a detail holding an empty
        // string would fail.
        QCOMPARE(viewing.detail, detail.isEmpty() ? std::nullopt : std::optional<QString>(detail));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letters");
        // Only the first two words count, so "lovelace" adds nothing.
        QTest::newRow("three words") << "ada king lovelace"
                                     << "AK";
        QTest::newRow("one word") << "ada"
                                  << "A";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("spaces only") << "   "
                                     << "?";
        QTest::newRow("tabs are no break") << "ada\tlovelace"
                                           << "A";
        // A letter is a whole grapheme: the accent stays with its e, and the pair is capitalised
        // without being composed.
        QTest::newRow("whole grapheme") << "e\u0301mile zola"
                                        << "E\u0301Z";
        // Capital ß becomes "SS", so two initials can take three characters.
        QTest::newRow("full case mapping") << "\u00dfen x"
                                           << "SSX";
        QTest::newRow("outside the basic plane") << "\U0001F600 smile"
                                                 << "\U0001F600S";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, letters);
        QCOMPARE(ContactRules::initials(name), letters);
    }

    void maskCountsGraphemes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("bullets");
        // One bullet per grapheme, but never fewer than 6 nor more than 16: 3 give 6, 10 give 10
        // and 40 give 16.
        QTest::newRow("3 characters") << "abc" << 6;
        QTest::newRow("10 characters") << "0123456789" << 10;
        QTest::newRow("40 characters") << QString(40, u'x') << 16;
        QTest::newRow("combining marks count once") << QString("e\u0301").repeated(8) << 8;
        // Each family is three emoji held together by two joiners, 8 UTF-16 units. Counting units
        // would give 56 and so the upper limit of 16, not 7.
        QTest::newRow("emoji count once")
            << QString("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(7) << 7;
    }
    void maskCountsGraphemes()
    {
        QFETCH(QString, value);
        QFETCH(int, bullets);
        QCOMPARE(ContactRules::mask(value), QString(bullets, QChar(0x2022)));
    }

    void detailFieldsFollowTheSchemaAndSkipEmptyValues()
    {
        ContactType type { "person", "Person",
            { { "phone", "Phone", "phone", std::nullopt, std::nullopt },
                { "id", "ID", "text", true, std::nullopt },
                { "birthday", "Birthday", "date", std::nullopt, std::nullopt } } };
        // The values are keyed in a map, which sorts "birthday" before "phone"; the result must
        // follow the type's order instead. "id" is dropped for its empty value, and "x" because
        // the type has no such field.
        const WexaContact person = contact(
            "1", "Ada", {}, {}, { { "birthday", "1 May" }, { "id", "" }, { "phone", "555" }, { "x", "y" } });
        QStringList keys;
        for (const ContactField& field : ContactRules::detailFields(person, type))
            keys.append(field.key);
        QCOMPARE(keys, QStringList({ "phone", "birthday" }));
        // Without a type there is no schema to follow, so no field is shown.
        QVERIFY(ContactRules::detailFields(person, std::nullopt).isEmpty());
    }

    void mailLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("link"); // empty: none
        QTest::newRow("plain") << "ada@x.test" << QByteArray("mailto:ada@x.test");
        QTest::newRow("plus is encoded") << "ada+work@x.test" << QByteArray("mailto:ada%2Bwork@x.test");
        QTest::newRow("non-ASCII local part") << "zoë@x.test" << QByteArray("mailto:zo%C3%AB@x.test");
        // In a mailto link a question mark starts header fields and a comma separates recipients.
        // Addresses holding either get no link, rather than an escaped one.
        QTest::newRow("headers after it") << "ada@x.test?subject=hi" << QByteArray();
        QTest::newRow("second recipient") << "ada@x.test,eve@y.test" << QByteArray();
        QTest::newRow("no at") << "ada" << QByteArray();
        QTest::newRow("space") << "ada lovelace@x.test" << QByteArray();
        QTest::newRow("line break") << "ada@x.test\nBcc: eve@y.test" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void mailLink()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, link);
        const std::optional<QUrl> url = ContactRules::mailLink(address);
        // Compares the encoded bytes, since the escapes are what is being checked; no link counts
        // as empty bytes.
        QCOMPARE(url ? url->toEncoded() : QByteArray(), link);
    }
};

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestContactRules)
#include "test_contact_rules.moc"
